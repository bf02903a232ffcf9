/*
 * Turns the camera, measures the distance and then moves by it: nearer than 10 units it only
 * rises, from 10 up to 15 it holds its place, and from 15 on it follows and rises.
 */
#include "game/world/CameraScript.h"

#include "engine/core/MathUtil.h"
#include "engine/core/Runtime.h"

namespace wt {

void CameraScript::describe(Fields& f) {
  f.field("Target", &CameraScript::Target).field("Distance", &CameraScript::Distance);
}

void CameraScript::lateUpdate() {
  SceneObject& cam = object();
  const glm::vec3 target = Target->position();
  // Turning uses the position before this update's moves; the view catches up next update.
  cam.lookAt(target);
  Distance = glm::distance(target, cam.position());

  auto riseTowardsMinimumHeight = [&] {
    const glm::vec3 p = cam.position();
    // A camera at height 9.4 needs 20 updates of 0.03 to reach 10; one already higher is not
    // lowered.
    if (p.y < kMinimumHeight) cam.setPosition(moveTowards(p, {p.x, kMinimumHeight, p.z}, kRiseStep));
  };
  if (Distance < kNearRange) riseTowardsMinimumHeight();
  if (Distance >= kFarRange) {
    cam.setPosition(moveTowards(cam.position(), target, kFollowSpeed * time().deltaTime));
    riseTowardsMinimumHeight();
  }
}

}  // namespace wt
