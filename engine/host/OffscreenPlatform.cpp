#include "engine/host/OffscreenPlatform.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/host/RenderHost.h"
#include "engine/render/GlContext.h"

namespace wt {

OffscreenPlatform::OffscreenPlatform() = default;

OffscreenPlatform::~OffscreenPlatform() { stop(); }

bool OffscreenPlatform::start(HostContext& context, std::string& error) {
  // Read when SDL's video starts, so it must be in place before the window opens.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  // SDL's offscreen video starts no message bus, so nothing here forks.
  if (context.readAhead) context.readAhead();
  WindowOptions window;
  window.width = context.options->width;
  window.height = context.options->height;
  window.resizable = false;
  window.vsync = false;
  window.hidden = true;
  render_ = std::make_unique<RenderHost>();
  if (!render_->start(context, window, error)) {
    error = "no OpenGL ES 3 for offscreen rendering: " + error;
    return false;
  }
  return true;
}

bool OffscreenPlatform::pumpEvents() {
  bool open = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) open = open && e.type != SDL_QUIT;
  render_->updateViewport();
  return open;
}

void OffscreenPlatform::endFrame() { render_->endFrame(); }

void OffscreenPlatform::stop() {
  if (render_) render_->stop();
  render_.reset();
}

}  // namespace wt
