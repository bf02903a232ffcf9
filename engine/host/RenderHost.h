#pragma once
// The drawing half of the windowed and offscreen platforms: opens the GL window, builds the
// renderer, the 2D canvas and the render system, offers them (and the picture's size, through
// the viewport) as runtime services, and at the end of each frame saves the screenshots asked
// for (the script's `screenshot FILE`, F12 into the data folder) before showing the picture.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace wt {

class Canvas2D;
class GlContext;
class InputState;
class ProgramCache;
class RenderSystem;
class Renderer;
class Runtime;
struct HostContext;
struct Viewport;
struct WindowOptions;

class RenderHost {
 public:
  RenderHost();
  ~RenderHost();
  RenderHost(const RenderHost&) = delete;
  RenderHost& operator=(const RenderHost&) = delete;

  // False with `error` set when no OpenGL ES 3 context (or shader) can be had here.
  bool start(HostContext& context, const WindowOptions& window, std::string& error);
  // Copies the drawable's size into the viewport (call once a frame, before it runs).
  void updateViewport();
  void endFrame();
  // Releases the GPU objects and closes the window; the runtime's objects must be gone.
  void stop();

  GlContext& window() { return *window_; }

 private:
  enum class ScriptShot { None, Waiting, Saved, Failed };

  bool capture(const std::string& path, std::string& error);
  std::filesystem::path nextScreenshotPath() const;

  Runtime* runtime_ = nullptr;
  InputState* input_ = nullptr;
  Viewport* viewport_ = nullptr;
  std::filesystem::path dataDir_;
  std::unique_ptr<GlContext> window_;
  std::unique_ptr<ProgramCache> programCache_;  // compiled shaders kept in the data folder
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<Canvas2D> canvas_;
  std::unique_ptr<RenderSystem> renderSystem_;
  bool offscreenSurface_ = false;  // SDL's offscreen driver: frames are paced here, not by a swap
  void* frameInFlight_ = nullptr;  // GLsync: the fence of the frame the driver may still be drawing
  std::string scriptShotPath_;
  ScriptShot scriptShot_ = ScriptShot::None;
  std::string scriptShotError_;
};

}  // namespace wt
