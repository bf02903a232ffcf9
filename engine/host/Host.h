#pragma once
// The host: sets up the runtime with its content, scenes, progress store, audio, quality
// levels, trace and automation script, loads the start scene and runs the frame loop until
// the program quits or a limit is reached. What a window adds (a renderer, real input, sound)
// comes from a HostPlatform; without one the host runs headless with a fixed step.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/LayerContext.h"

namespace wt {

class Runtime;
class Content;
class SceneManager;
class Trace;
class ScriptRunner;
class InputState;
class QualityLevels;
class PrefsStore;
class AudioDevice;
struct Viewport;

struct HostOptions {
  enum class Mode { Headless, Offscreen, Windowed };
  Mode mode = Mode::Headless;
  std::filesystem::path dataDir;                   // progress store and log
  std::vector<std::filesystem::path> contentRoots;  // empty: this build's folders
  std::string startScene;                          // name or list position; empty: position 0
  float dt = 1.f / 60.f;                           // fixed step (headless, offscreen)
  uint64_t frames = 0;                             // 0: no limit
  double seconds = 0;                              // 0: no limit
  std::string scriptPath;
  std::string tracePath;
  uint64_t seed = 1;
  bool dev = false;      // development build flag
  bool verbose = false;  // every log line on stderr
  int width = 1280, height = 720;
  bool fullscreen = false;
  // Runs at the end of the first frame (the start scene has had its first frame).
  std::function<void(Runtime&)> afterFirstFrame;
};

// Everything a platform or layer may hook into while the host starts: what any layer gets
// (runtime, input, script commands, exit hooks) and what only the host's own parts need.
struct HostContext : LayerContext {
  const HostOptions* options = nullptr;
  Content* content = nullptr;
  SceneManager* scenes = nullptr;
  Trace* trace = nullptr;
  ScriptRunner* script = nullptr;  // null without --script; also `commands`
  QualityLevels* quality = nullptr;
  PrefsStore* prefs = nullptr;
  Viewport* viewport = nullptr;  // the platform updates it when the window changes size
  // Starts reading the start scene's files on the content worker, to overlap with the making
  // of the window. A platform calls it as soon as its start can no longer fork the process (a
  // child forked while the worker is inside the allocator can hang there under the memory
  // checker); the host calls it after the platform's start otherwise. Once is enough.
  std::function<void()> readAhead;
};

class HostPlatform {
 public:
  virtual ~HostPlatform() = default;
  // Adds its subsystems to the runtime and script commands to the runner; false with `error`
  // set when it cannot run here (no display, no GL context).
  virtual bool start(HostContext& context, std::string& error) = 0;
  // The sound output; null for the silent device.
  virtual AudioDevice* audio() { return nullptr; }
  // Polls events; false when the player closed the window.
  virtual bool pumpEvents() { return true; }
  // The next frame's real duration.
  virtual float frameSeconds(float fixedDt) { return fixedDt; }
  // After each frame's steps (the picture is drawn): screenshots, then showing the picture.
  virtual void endFrame() {}
  virtual void stop() {}
};

// A layer (world, UI) that hooks into the host the way a platform does, without owning the loop.
using HostExtension = std::function<void(HostContext&)>;

class Host {
 public:
  explicit Host(HostOptions options, std::unique_ptr<HostPlatform> platform = nullptr);
  ~Host();
  void addExtension(HostExtension extension) { extensions_.push_back(std::move(extension)); }
  // Returns the exit code; messages for the player go to `err`.
  int run(std::ostream& err);

 private:
  HostOptions options_;
  std::unique_ptr<HostPlatform> platform_;
  std::vector<HostExtension> extensions_;
};

}  // namespace wt
