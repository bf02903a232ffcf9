#pragma once
// What the rendering benches draw with: an offscreen GLES context of a fixed size, the
// renderer, the game's content and quality levels, and a render system on a runtime. A bench
// derives its own world from it and adds its scene after start().
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/Viewport.h"
#include "engine/host/EngineComponents.h"
#include "engine/render/GlContext.h"
#include "engine/render/QualityLevels.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Content.h"

namespace wt {

struct RenderBenchWorld {
  std::unique_ptr<GlContext> context;
  std::unique_ptr<Renderer> renderer;
  Runtime runtime;
  std::unique_ptr<Content> content;
  std::unique_ptr<QualityLevels> quality;
  Viewport viewport;
  std::unique_ptr<RenderSystem> system;
  std::string error;

  RenderBenchWorld(int width, int height) : viewport{width, height} {}
  ~RenderBenchWorld() {
    runtime.shutdown();
    if (system) runtime.removeSubsystem(system.get());
    system.reset();
  }

  // False, with `error` saying why, when no GLES context can be made here.
  bool start() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowOptions options;
    options.width = viewport.width;
    options.height = viewport.height;
    options.hidden = true;
    options.vsync = false;
    context = GlContext::create(options, &error);
    if (context) renderer = Renderer::create(&error);
    if (!renderer) return false;
    registerEngineComponents();
    content = std::make_unique<Content>(Content::defaultRoots());
    quality = std::make_unique<QualityLevels>(QualityLevels::fromJson(*content->json("quality.json")));
    system = std::make_unique<RenderSystem>(runtime, *renderer, viewport, quality.get());
    runtime.addSubsystem(system.get());
    return true;
  }
};

}  // namespace wt
