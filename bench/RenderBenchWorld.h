#pragma once
// What the rendering benches draw with: an offscreen GLES context of a fixed size, the
// renderer, the game's content and quality levels, and a render system on a runtime. A bench
// derives its own world from it and adds its scene after start(); addIsland() puts down the
// level's own ground, lake and meadow foliage.
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Viewport.h"
#include "engine/host/EngineComponents.h"
#include "engine/render/GlContext.h"
#include "engine/render/QualityLevels.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/model/ModelAsset.h"
#include "engine/render/Sun.h"
#include "engine/scene/Content.h"
#include "engine/world/FoliageField.h"
#include "engine/world/HeightMap.h"
#include "engine/world/Terrain.h"
#include "engine/world/WaterSurface.h"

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

  // The island as the level scene lays it out: the painted terrain, the inland lake and the
  // grass and flowers, under the level's sun. Returns the terrain, for placing things on it.
  Terrain* addIsland() {
    SceneObject* sun = runtime.createObject("Sun");
    sun->setEulerAngles({50, 135, 0});
    sun->add<Sun>();
    SceneObject* ground = runtime.createObject("Terrain");
    ground->setPosition({0, -4.5f, 0});
    auto* terrain = ground->add<Terrain>();
    terrain->heightMap = loadHeightMap(*content, "models/island/heights.json");
    terrain->size = 160;
    terrain->heightScale = 20.5f;
    SceneObject* lake = runtime.createObject("Tile");
    lake->setPosition({17.5f, 0, 7.5f});
    lake->add<WaterSurface>()->size = {62.5f, 42.5f};
    foliage = runtime.createObject("Foliage");
    auto* field = foliage->add<FoliageField>();
    field->grass = loadModel(*content, "models/scenery/grass_tuft.glb");
    field->flowers = loadModel(*content, "models/scenery/flowers.glb");
    field->grassPerSquareMetre = 0.7f;
    field->flowersPerSquareMetre = 0.06f;
    field->seed = 7;
    field->build(*terrain);
    return terrain;
  }
  SceneObject* foliage = nullptr;  // set by addIsland()
};

}  // namespace wt
