#pragma once
// The automation script: one command a line, `#` starts a comment. Parsing checks every
// command's name and arguments up front, so a typo fails before the run starts.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/ScriptCommands.h"

namespace wt {

struct ScriptParseResult {
  std::vector<ScriptCommand> commands;
  std::string error;  // "line N: ..." when parsing failed
};

ScriptParseResult parseScript(const std::string& text);

}  // namespace wt
