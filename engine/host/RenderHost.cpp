#include "engine/host/RenderHost.h"

#include "engine/core/Runtime.h"
#include "engine/core/Viewport.h"
#include "engine/host/Host.h"
#include "engine/host/ScriptRunner.h"
#include "engine/input/InputState.h"
#include "engine/prefs/DataDir.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/GlContext.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"

namespace wt {

RenderHost::RenderHost() = default;

RenderHost::~RenderHost() { stop(); }

bool RenderHost::start(HostContext& context, const WindowOptions& window, std::string& error) {
  runtime_ = context.runtime;
  input_ = context.input;
  viewport_ = context.viewport;
  dataDir_ = context.options->dataDir.empty() ? defaultDataDir() : context.options->dataDir;

  window_ = GlContext::create(window, &error);
  if (window_) renderer_ = Renderer::create(&error);
  if (renderer_) canvas_ = Canvas2D::create(*renderer_, &error);
  if (!canvas_) {
    stop();
    return false;
  }
  updateViewport();
  renderSystem_ = std::make_unique<RenderSystem>(*runtime_, *renderer_, *viewport_, context.quality);
  runtime_->addSubsystem(renderSystem_.get());
  runtime_->provide<Renderer>(renderer_.get());
  runtime_->provide<Canvas2D>(canvas_.get());
  runtime_->log().info("rendering with " + window_->description());

  if (context.script) {
    // The picture of the frame the command ran in: captured in endFrame, reported next frame.
    context.script->addCommand("screenshot", [this](const ScriptCommand& c, bool first) {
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
    if (!std::filesystem::exists(p, ec)) return p;
  }
}

void RenderHost::endFrame() {
  if (!window_) return;
  if (scriptShot_ == ScriptShot::Waiting) {
    scriptShot_ = capture(scriptShotPath_, scriptShotError_) ? ScriptShot::Saved : ScriptShot::Failed;
  }
  if (input_ && input_->keyDown("F12")) {
    std::string error;
    if (!capture(nextScreenshotPath().string(), error)) runtime_->log().warning("screenshot failed: " + error);
  }
  window_->swapBuffers();
}

void RenderHost::stop() {
  if (runtime_) {
    if (renderSystem_) runtime_->removeSubsystem(renderSystem_.get());
    if (renderer_ && runtime_->service<Renderer>() == renderer_.get()) runtime_->provide<Renderer>(nullptr);
    if (canvas_ && runtime_->service<Canvas2D>() == canvas_.get()) runtime_->provide<Canvas2D>(nullptr);
  }
  // GPU objects go while their context is still there.
  renderSystem_.reset();
  canvas_.reset();
  renderer_.reset();
  window_.reset();
  runtime_ = nullptr;
}

}  // namespace wt
