#pragma once
// The automation script's commands as the layers below the host see them: one parsed command,
// what running it came to, and the registry a layer (UI, world, renderer) adds its commands
// to. The host's script runner fills and plays it; the layers never see the runner.
#include <functional>
#include <string>
#include <vector>

namespace wt {

struct ScriptCommand {
  int line = 0;
  std::string name;               // "wait", "click", ...
  std::vector<std::string> args;  // as written

  float number(size_t i) const;  // args[i] as a number (validated when the script was parsed)
};

struct ScriptResult {
  enum class Kind { Done, Pending, Failed } kind = Kind::Done;
  std::string reason;
  static ScriptResult done() { return {}; }
  static ScriptResult pending() { return {Kind::Pending, {}}; }
  static ScriptResult failed(std::string why) { return {Kind::Failed, std::move(why)}; }
};

class ScriptCommands {
 public:
  // `first` is true on the command's first call; a Pending command is called again next frame.
  using Handler = std::function<ScriptResult(const ScriptCommand& cmd, bool first)>;

  virtual ~ScriptCommands() = default;
  virtual void addCommand(const std::string& name, Handler handler) = 0;
};

}  // namespace wt
