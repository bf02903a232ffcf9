#pragma once
// Plays an automation script through the frame's input step: each command runs when the one
// before it is done; a command that fails ends the run with a non-zero exit and a
// `script-error` trace line. Commands that need a layer this build may lack (the UI, the
// world, the renderer) are registered by that layer; until then they fail as unavailable.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Subsystem.h"
#include "engine/host/Script.h"

namespace wt {

class Runtime;
class Trace;
class InputState;

class ScriptRunner : public Subsystem {
 public:
  struct Result {
    enum class Kind { Done, Pending, Failed } kind = Kind::Done;
    std::string reason;
    static Result done() { return {}; }
    static Result pending() { return {Kind::Pending, {}}; }
    static Result failed(std::string why) { return {Kind::Failed, std::move(why)}; }
  };
  // `first` is true on the command's first call; a Pending command is called again next frame.
  using Handler = std::function<Result(const ScriptCommand& cmd, bool first)>;

  ScriptRunner(Runtime& runtime, Trace& trace, InputState& input, std::vector<ScriptCommand> commands);

  void addCommand(const std::string& name, Handler handler) { handlers_[name] = std::move(handler); }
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
