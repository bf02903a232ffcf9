#pragma once
// Plays an automation script through the frame's input step: each command runs when the one
// before it is done; a command that fails ends the run with a non-zero exit and a
// `script-error` trace line. Commands that need a layer this build may lack (the UI, the
// world, the renderer) are registered by that layer; until then they fail as unavailable.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/ScriptCommands.h"
#include "engine/core/Subsystem.h"
#include "engine/host/Script.h"

namespace wt {

class Runtime;
class Trace;
class InputState;

class ScriptRunner : public Subsystem, public ScriptCommands {
 public:
  using Result = ScriptResult;

  ScriptRunner(Runtime& runtime, Trace& trace, InputState& input, std::vector<ScriptCommand> commands);

  void addCommand(const std::string& name, Handler handler) override { handlers_[name] = std::move(handler); }
  void input() override;

  bool finished() const { return index_ >= commands_.size(); }
  bool failed() const { return failed_; }

 private:
  void installBuiltins();
  void fail(const ScriptCommand& cmd, const std::string& reason);

  Runtime& runtime_;
  Trace& trace_;
  InputState& input_;
  std::vector<ScriptCommand> commands_;
  size_t index_ = 0;
  bool first_ = true;
  bool failed_ = false;
  double startTime_ = 0;
  uint64_t startFrame_ = 0;
  std::unordered_map<std::string, Handler> handlers_;
};

}  // namespace wt
