#pragma once
// The automation script: one command a line, `#` starts a comment. Parsing checks every
// command's name and arguments up front, so a typo fails before the run starts.
#include <optional>
#include <string>
#include <vector>

namespace wt {

struct ScriptCommand {
  int line = 0;
  std::string name;               // "wait", "click", ...
  std::vector<std::string> args;  // as written

  float number(size_t i) const;  // args[i] as a number (validated at parse time)
};

struct ScriptParseResult {
  std::vector<ScriptCommand> commands;
  std::string error;  // "line N: ..." when parsing failed
};

ScriptParseResult parseScript(const std::string& text);

}  // namespace wt
