/*
 * Each late update moves the camera a fraction of the way from where it is to a goal worked out
 * from the target's pose, lifts the result above the terrain, then aims it. A target other than
 * the last one goes through snap(), which records it, so gliding starts with the next update. The
 * lift comes after the blend, because a point between two clear places can still lie inside a
 * hill.
 */
#include "engine/world/FollowCamera.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/world/Terrain.h"

namespace wt {

namespace {

constexpr glm::vec3 kUp{0.f, 1.f, 0.f};
// Looking for a terrain when there is none costs a walk over the components; once a second is plenty.
constexpr uint64_t kTerrainSearchFrames = 60;

}  // namespace

void FollowCamera::describe(Fields& f) {
  f.field("target", &FollowCamera::target)
      .field("height", &FollowCamera::height)
      .field("distance", &FollowCamera::distance)
      .field("smoothing", &FollowCamera::smoothing)
      .field("lookAbove", &FollowCamera::lookAbove)
      .field("groundClearance", &FollowCamera::groundClearance);
}

glm::vec3 FollowCamera::desiredPosition() const {
  const SceneObject* t = target.get();
  if (!t) return object().position();
  // Behind it along the ground, so the camera does not bob when the target pitches.
  glm::vec3 back = t->forward();
  back.y = 0.f;
  // A target facing straight up or down leaves nothing to normalise, so the full forward is used
  // instead of dividing by zero.
  back = glm::dot(back, back) > 1e-8f ? glm::normalize(back) : t->forward();
  return t->position() - back * distance + kUp * height;
}

glm::vec3 FollowCamera::aboveGround(glm::vec3 p) {
  const uint64_t frame = runtime().time().frameCount;
  // After a search at frame 120 that finds nothing, the next one waits for frame 180.
  if (!terrain_ && (terrainSearchFrame_ == 0 || frame >= terrainSearchFrame_ + kTerrainSearchFrames)) {
    terrainSearchFrame_ = frame;
    terrain_ = Terrain::find(runtime());
  }
  if (const Terrain* t = terrain_.get(); t && t->activeAndEnabled() && t->contains(p.x, p.z)) {
    p.y = std::max(p.y, t->heightAt(p.x, p.z) + groundClearance);
  }
  return p;
}

void FollowCamera::snap() {
  SceneObject* t = target.get();
  if (!t) return;
  following_ = t;
  object().setPosition(aboveGround(desiredPosition()));
  object().lookAt(t->position() + kUp * lookAbove);
}

void FollowCamera::lateUpdate() {
  SceneObject* t = target.get();
  if (!t) return;
  if (t != following_) {
    snap();
    return;
  }
  const glm::vec3 here = object().position();
  const glm::vec3 goal = desiredPosition();
  const float dt = time().deltaTime;
  // Exponential, so the glide does not depend on the frame rate: at smoothing 6 and 1/60 s, k is 1
  // - e^-0.1, about 0.095.
  const float k = smoothing > 0.f ? 1.f - std::exp(-smoothing * dt) : 1.f;
  object().setPosition(aboveGround(here + (goal - here) * k));
  object().lookAt(t->position() + kUp * lookAbove);
}

}  // namespace wt
