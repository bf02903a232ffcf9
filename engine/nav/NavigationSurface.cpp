/*
 * Walks the scene's objects, gathers triangles and obstacles into one build input, and has the
 * navigation system build or load the mesh for it. build() hands over the steering settings first,
 * then the gathered input, and logs what went wrong; only a success sets built_. start() does
 * nothing when an earlier build succeeded, while the rebuild operation goes through build() each
 * time.
 */
#include "engine/nav/NavigationSurface.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavGeometrySource.h"
#include "engine/nav/NavigationAgent.h"
#include "engine/nav/NavigationSystem.h"

namespace wt {

void NavigationSurface::describe(Fields& f) {
  f.field("agentRadius", &NavigationSurface::agentRadius)
      .field("agentHeight", &NavigationSurface::agentHeight)
      .field("maxClimb", &NavigationSurface::maxClimb)
      .field("maxSlope", &NavigationSurface::maxSlope)
      .field("cellSize", &NavigationSurface::cellSize)
      .field("cellHeight", &NavigationSurface::cellHeight)
      .field("includeInactive", &NavigationSurface::includeInactive)
      .field("focusTag", &NavigationSurface::focusTag)
      .field("fullAvoidanceWithin", &NavigationSurface::fullAvoidanceWithin)
      .field("coarseAvoidanceWithin", &NavigationSurface::coarseAvoidanceWithin)
      .field("steeringRefreshFrames", &NavigationSurface::steeringRefreshFrames)
      .op("rebuild", &NavigationSurface::rebuild);
}

NavigationSystem* NavigationSurface::system() const { return runtime().subsystem<NavigationSystem>(); }

void NavigationSurface::onEnable() {
  if (NavigationSystem* s = system()) s->surfaceEnabled(*this);
}

void NavigationSurface::start() {
  if (!built_) build();
}

NavBuildInput NavigationSurface::gather() const {
  NavBuildInput in;
  in.agent.radius = agentRadius;
  in.agent.height = agentHeight;
  in.agent.maxClimb = maxClimb;
  in.agent.maxSlopeDegrees = maxSlope;
  in.cellSize = cellSize;
  in.cellHeight = cellHeight;
  std::vector<const SceneObject*> stack;
  for (const SceneObject* r : runtime().roots()) stack.push_back(r);
  while (!stack.empty()) {
    const SceneObject* o = stack.back();
    stack.pop_back();
    // Skipping an object here also skips everything below it, since its children are pushed only
    // at the end of the loop. With includeInactive an inactive object is walked, but one no longer
    // alive never is.
    if (!o->alive() || (!includeInactive && !o->activeInHierarchy())) continue;
    // Animals move; nothing of theirs is part of the level's layout.
    if (o->get<NavigationAgent>()) continue;
    // includeInactive does not reach components: a disabled one adds nothing, even on an active
    // object.
    for (const auto& c : o->components()) {
      if (!c->alive() || !c->enabled()) continue;
      if (const auto* source = dynamic_cast<const NavGeometrySource*>(c.get())) source->addNavGeometry(in);
    }
    for (const SceneObject* child : o->children()) stack.push_back(child);
  }
  return in;
}

bool NavigationSurface::build(bool keep) {
  NavigationSystem* s = system();
  if (!s) return false;
  NavCrowd::SteeringDetail detail;
  // Settings out of range are pulled to the nearest usable value: a distance of -5 becomes 0, a
  // refresh of 0 frames becomes 1.
  detail.fullWithin = std::max(0.f, fullAvoidanceWithin);
  detail.coarseWithin = std::max(0.f, coarseAvoidanceWithin);
  detail.refreshFrames = std::max(1, steeringRefreshFrames);
  s->setSteering(detail, focusTag);
  const NavBuildInput in = gather();
  std::string error;
  // Obstacles alone make no surface, so without triangles the system is not asked to build and the
  // error is logged below.
  if (in.indices.empty()) {
    error = "nothing to walk on (no terrain or water surface)";
  } else if (s->build(in, &error, keep ? runtime().activeSceneName + "-" + object().path() : std::string())) {
    built_ = true;
    const NavSavedSurface& saved = s->lastSaved();
    const std::string file = saved.file.filename().string();
    if (!saved.rejected.empty()) {
      const std::string text = "navigation: the saved surface " + file + " was not used (" + saved.rejected +
                               "); it is built anew";
      // A stale file is to be expected once the level's layout changes, so only other rejections
      // warn.
      if (saved.stale)
        log().info(text);
      else
        log().warning(text);
    }
    // A surface that could not be saved is still in use, so this only warns and build() returns
    // true.
    if (!saved.writeProblem.empty())
      log().warning("navigation: the surface cannot be kept in " + saved.file.string() + ": " + saved.writeProblem);
    if (runtime().developmentBuild) {
      char text[200];
      std::snprintf(text, sizeof text, "navigation surface %s in %.1f ms (%zu triangles, %zu obstacles, %d polygons)",
                    saved.loaded ? "loaded" : "built", s->lastBuildSeconds() * 1000.0, in.indices.size() / 3,
                    in.obstacles.size(), s->mesh().polygonCount());
      log().info(text);
    }
    return true;
  }
  log().error("navigation: object \"" + object().path() + "\": the surface could not be built: " + error);
  return false;
}

}  // namespace wt
