/*
 * Steps through the parsed commands from the frame's input step. input() looks up the handler for
 * the current command and calls it once a frame until it stops answering Pending; then the next
 * command starts, in the same frame if it can. The start time and frame are noted when a command
 * begins, and the handlers that wait measure from them. A failure goes through fail(), which ends
 * both the script and the run.
 */
#include "engine/host/ScriptRunner.h"

#include <fstream>

#include "engine/core/Runtime.h"
#include "engine/host/Trace.h"
#include "engine/input/InputState.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/prefs/PrefsValueText.h"
#include "engine/scene/Dump.h"

namespace wt {

namespace {
// In seconds, for an until-scene that gives no limit of its own.
constexpr float kDefaultTimeout = 60.f;
}

ScriptRunner::ScriptRunner(Runtime& runtime, Trace& trace, InputState& input, std::vector<ScriptCommand> commands)
    : runtime_(runtime), trace_(trace), input_(input), commands_(std::move(commands)) {
  // The built-ins go in first, so a layer that later adds a command of the same name replaces the
  // built-in.
  installBuiltins();
}

void ScriptRunner::installBuiltins() {
  // Real seconds, measured from the frame the command began in.
  addCommand("wait", [this](const ScriptCommand& c, bool) {
    // The small allowance absorbs rounding: a wait of 0.5 begun at 2.0 s is done at 2.5 s even if
    // the summed frame times fall a hair short of it.
    return runtime_.time().unscaledTime - startTime_ >= c.number(0) - 1e-6 ? Result::done() : Result::pending();
  });
  addCommand("frames", [this](const ScriptCommand& c, bool) {
    // `frames 3` begun in frame 10 is done in frame 13, and `frames 0` is done at once.
    return runtime_.time().frameCount - startFrame_ >= static_cast<uint64_t>(c.number(0)) ? Result::done()
                                                                                          : Result::pending();
  });
  addCommand("key", [this](const ScriptCommand& c, bool) {
    // `key back` is the platform's back key; any other name is that key or controller button
    // going down, which presses back too when the back action is bound to it, as on a keyboard.
    const std::string& name = c.args[0];
    if (name == "back") {
      input_.pressBack();
      return Result::done();
    }
    // The device is switched before the press, as SdlInput does for a real key or button.
    input_.setDevice(InputBindings::isPadKey(name) ? InputDevice::Controller : InputDevice::Keyboard);
    if (input_.bindings().isBound(InputBindings::kBack, name)) input_.pressBack();
    input_.pressKey(name);
    return Result::done();
  });
  addCommand("stick", [this](const ScriptCommand& c, bool) {
    const float x = c.number(0), y = c.number(1);
    if (x < -1 || x > 1 || y < -1 || y > 1) return Result::failed("stick axes must lie in -1..1");
    // Done at once, but the override stays after the command; `release` takes it off.
    input_.setStickOverride({x, y});
    return Result::done();
  });
  addCommand("release", [this](const ScriptCommand&, bool) {
    input_.releaseStickOverride();
    return Result::done();
  });
  addCommand("until-scene", [this](const ScriptCommand& c, bool) {
    // Tested before the timeout, so a scene that is reached in the very frame the time runs out
    // still counts.
    if (runtime_.activeSceneName == c.args[0]) return Result::done();
    const float timeout = c.args.size() > 1 ? c.number(1) : kDefaultTimeout;
    if (runtime_.time().unscaledTime - startTime_ > timeout) {
      return Result::failed("scene \"" + c.args[0] + "\" not reached within " + std::to_string(timeout) + " s");
    }
    return Result::pending();
  });
  addCommand("pref-set", [this](const ScriptCommand& c, bool) {
    PrefsStore& p = runtime_.prefs();
    std::string problem;
    auto value = parsePrefsValue(c.args[1], c.args[2], problem);
    if (!value) return Result::failed(problem);
    setPrefsValue(p, c.args[0], std::move(*value));
    // Saved before the command is done, so the next command runs only once the store has reported
    // a successful save.
    if (!p.save()) return Result::failed("could not save the progress store");
    return Result::done();
  });
  addCommand("dump", [this](const ScriptCommand& c, bool) {
    std::ofstream out(c.args[0]);
    if (!out) return Result::failed("cannot write " + c.args[0]);
    out << dumpWorld(runtime_).dump(2) << "\n";
    return out.good() ? Result::done() : Result::failed("cannot write " + c.args[0]);
  });
  addCommand("quit", [this](const ScriptCommand&, bool) {
    runtime_.requestQuit(0);
    return Result::done();
  });
}

// Moving index_ to the end makes finished() true as well as failed(), and no further command runs.
// `cmd` may refer into commands_, which is left as it is.
void ScriptRunner::fail(const ScriptCommand& cmd, const std::string& reason) {
  failed_ = true;
  trace_.event("script-error", {{"line", cmd.line}, {"reason", reason}});
  runtime_.log().error("script line " + std::to_string(cmd.line) + ": " + reason);
  runtime_.requestQuit(1);
  index_ = commands_.size();
}

// Ends for this frame on a pending command, a failure, a quit request or the bound. After the
// bound, the next frame goes on from the same index_.
void ScriptRunner::input() {
  // Several quick commands may run in one frame; a bound keeps a bad handler from spinning.
  for (int guard = 0; guard < 1000 && index_ < commands_.size() && !runtime_.quitRequested(); ++guard) {
    const ScriptCommand& cmd = commands_[index_];
    if (first_) {
      // A command that begins in frame F lets the next one begin S seconds or N frames later.
      startTime_ = runtime_.time().unscaledTime;
      startFrame_ = runtime_.time().frameCount;
    }
    auto it = handlers_.find(cmd.name);
    if (it == handlers_.end()) {
      fail(cmd, "command \"" + cmd.name + "\" is not available in this build");
      return;
    }
    const Result r = it->second(cmd, first_);
    // Cleared after the call, so the handler sees `first` once per command and a pending command
    // keeps its start time.
    first_ = false;
    if (r.kind == Result::Kind::Pending) return;
    if (r.kind == Result::Kind::Failed) {
      fail(cmd, r.reason);
      return;
    }
    ++index_;
    first_ = true;
  }
}

}  // namespace wt
