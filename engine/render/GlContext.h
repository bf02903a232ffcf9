#pragma once
// The window and its OpenGL ES 3 context. Under SDL_VIDEODRIVER=offscreen it renders without any
// display server, which is how screenshots and GPU tests run on machines with no screen.
#include <cstdint>
#include <memory>
#include <string>

namespace wt {

struct WindowOptions {
  std::string title = "Wild Trails";
  int width = 1280;  ///< Pixels. [Limit: >= 1]
  int height = 720;  ///< Pixels. [Limit: >= 1]
  bool fullscreen = false;
  bool resizable = true;
  bool vsync = true;
  bool hidden = false;  ///< Create the window without showing it (tests, tools).
};

class GlContext {
 public:
  // Opens the window and makes its context current; nullptr and a reason when that fails.
  static std::unique_ptr<GlContext> create(const WindowOptions& options, std::string* error = nullptr);
  ~GlContext();
  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;

  void swapBuffers();
  // Blocks until everything drawn so far is finished: for timing frames, not for normal play.
  void finish();
  // Returns false when the driver cannot change it (offscreen contexts have no vsync).
  bool setVsync(bool on);
  void makeCurrent();

  // Size of the default framebuffer in pixels (larger than the window on high-density screens).
  int drawableWidth() const;
  int drawableHeight() const;
  // SDL's id of the window, which tells its events apart.
  uint32_t windowId() const;
  // "OpenGL ES 3.2 Mesa ..., llvmpipe ..." for logs and reports.
  std::string description() const;
  const std::string& videoDriver() const;

 private:
  struct Impl;
  explicit GlContext(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace wt
