/*
 * Opens the GL context, builds the drawing objects on it and ends each frame with the screenshots
 * asked for and the swap. start() makes the parts in order of need: window, program cache,
 * renderer, canvas, render system. A script's screenshot crosses two steps through scriptShot_:
 * the command's handler sets Waiting, endFrame() captures and stores the outcome, and the handler
 * reports it when it is asked again. stop() undoes start(), also after a start that got only part
 * of the way, and a second call finds nothing left to release.
 */
#include "engine/host/RenderHost.h"

#include <epoxy/gl.h>

#include "engine/core/Runtime.h"
#include "engine/core/Viewport.h"
#include "engine/host/Host.h"
#include "engine/host/ScriptRunner.h"
#include "engine/input/InputState.h"
#include "engine/prefs/DataDir.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/GlContext.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/ShaderGl.h"

namespace wt {

namespace {
// Two seconds. The result of the wait is not looked at, so a frame that takes longer than this no
// longer holds up the loop.
constexpr GLuint64 kLongestFrameWaitNs = 2'000'000'000;
}  // namespace

RenderHost::RenderHost() = default;

RenderHost::~RenderHost() { stop(); }

bool RenderHost::start(HostContext& context, const WindowOptions& window, std::string& error) {
  runtime_ = context.runtime;
  input_ = context.input;
  viewport_ = context.viewport;
  dataDir_ = context.options->dataDir.empty() ? defaultDataDir() : context.options->dataDir;

  window_ = GlContext::create(window, &error);
  offscreenSurface_ = window_ && window_->videoDriver() == "offscreen";
  if (window_) {
    // Set before the renderer is created, so that the programs built during its start can already
    // come from the cache.
    programCache_ = std::make_unique<ProgramCache>(dataDir_ / "shader-cache", ProgramCache::driverIdentity());
    setProgramCache(programCache_.get());
    renderer_ = Renderer::create(&error);
  }
  if (renderer_) canvas_ = Canvas2D::create(*renderer_, &error);
  // Each step above runs only if the one before it gave an object, so a missing canvas stands for
  // a failure of any of them, and `error` was handed to the step that failed.
  if (!canvas_) {
    stop();
    return false;
  }
  // Sets the real drawable size before the render system is built on this viewport.
  updateViewport();
  renderSystem_ = std::make_unique<RenderSystem>(*runtime_, *renderer_, *viewport_, context.quality);
  runtime_->addSubsystem(renderSystem_.get());
  runtime_->provide<Renderer>(renderer_.get());
  runtime_->provide<Canvas2D>(canvas_.get());
  runtime_->log().info("rendering with " + window_->description());
  if (programCache_->enabled()) {
    runtime_->log().info("shader programs: " + std::to_string(programCache_->hits()) + " from the cache, " +
                         std::to_string(programCache_->misses()) + " built");
  }

  if (context.script) {
    // The picture of the frame the command ran in: captured in endFrame, reported next frame.
    context.script->addCommand("screenshot", [this](const ScriptCommand& c, bool first) {
      // The first call only notes the request. The later calls poll it, and the one that finds an
      // outcome puts the state back to None for the next screenshot command.
      if (first) {
        scriptShotPath_ = c.args[0];
        scriptShot_ = ScriptShot::Waiting;
        return ScriptRunner::Result::pending();
      }
      if (scriptShot_ == ScriptShot::Waiting) return ScriptRunner::Result::pending();
      const bool saved = scriptShot_ == ScriptShot::Saved;
      scriptShot_ = ScriptShot::None;
      return saved ? ScriptRunner::Result::done() : ScriptRunner::Result::failed(scriptShotError_);
    });
  }
  return true;
}

void RenderHost::updateViewport() {
  if (!window_ || !viewport_) return;
  viewport_->width = window_->drawableWidth();
  viewport_->height = window_->drawableHeight();
}

bool RenderHost::capture(const std::string& path, std::string& error) {
  std::error_code ec;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  // A failure to make the folder is not reported here; the save that follows decides the outcome.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  if (!saveScreenshot(path, window_->drawableWidth(), window_->drawableHeight(), &error)) return false;
  runtime_->log().info("screenshot saved: " + path);
  return true;
}

std::filesystem::path RenderHost::nextScreenshotPath() const {
  // Numbered after those already there, so that no earlier shot is overwritten.
  for (int n = 1;; ++n) {
    std::filesystem::path p = dataDir_ / ("screenshot-" + std::to_string(n) + ".png");
    std::error_code ec;
    // Takes the first free number, so with shots 1, 2 and 4 present the next is 3. A path that
    // cannot be checked counts as free, which also ends the loop.
    if (!std::filesystem::exists(p, ec)) return p;
  }
}

void RenderHost::endFrame() {
  if (!window_) return;
  if (scriptShot_ == ScriptShot::Waiting) {
    // Captured before the swap, because the back buffer's content is undefined after it.
    scriptShot_ = capture(scriptShotPath_, scriptShotError_) ? ScriptShot::Saved : ScriptShot::Failed;
  }
  if (input_ && input_->keyDown("F12")) {
    std::string error;
    // A failed F12 shot is only a warning, while a failed script shot makes its command fail.
    if (!capture(nextScreenshotPath().string(), error)) runtime_->log().warning("screenshot failed: " + error);
  }
  // A scene program that failed to build is reported once; the frames go on without its draws.
  if (std::string problem = renderer_->takeProgramError(); !problem.empty()) {
    runtime_->log().error("a scene shader program failed to build: " + problem);
  }
  window_->swapBuffers();
  // SDL's offscreen surface has nothing to swap, so nothing paces the frames: the software
  // rasteriser would queue frame after frame of commands (and their memory). One frame may be
  // in flight, as behind a window's swap.
  if (offscreenSurface_) {
    if (frameInFlight_) {
      glClientWaitSync(static_cast<GLsync>(frameInFlight_), GL_SYNC_FLUSH_COMMANDS_BIT, kLongestFrameWaitNs);
      glDeleteSync(static_cast<GLsync>(frameInFlight_));
    }
    // Marks the end of this frame's commands; the next endFrame() waits on it before it adds
    // another. The flush sends the fence to the driver now, not when a later call happens to do
    // so.
    frameInFlight_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
  }
}

void RenderHost::stop() {
  if (runtime_) {
    if (renderSystem_) runtime_->removeSubsystem(renderSystem_.get());
    // A service is withdrawn only while it is still the one offered here, so another provider's
    // object stays in place.
    if (renderer_ && runtime_->service<Renderer>() == renderer_.get()) runtime_->provide<Renderer>(nullptr);
    if (canvas_ && runtime_->service<Canvas2D>() == canvas_.get()) runtime_->provide<Canvas2D>(nullptr);
  }
  // GPU objects go while their context is still there.
  if (frameInFlight_) glDeleteSync(static_cast<GLsync>(frameInFlight_));
  frameInFlight_ = nullptr;
  renderSystem_.reset();
  canvas_.reset();
  renderer_.reset();
  // The shared pointer is cleared before the cache it points to is destroyed.
  setProgramCache(nullptr);
  programCache_.reset();
  window_.reset();
  runtime_ = nullptr;
}

}  // namespace wt
