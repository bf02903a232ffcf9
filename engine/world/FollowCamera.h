#pragma once
// The level's chase camera: after every frame's updates it glides towards a point behind and
// above its target (target position - target forward * distance + up * height), looks at a point
// a little above the target, and never dips below the terrain. The game sets target, height and
// distance while it runs; with no target the camera stays where it is.
#include "engine/core/Handle.h"
#include "engine/scene/Fields.h"

namespace wt {

class Terrain;

class FollowCamera : public Component {
 public:
  static void describe(Fields& f);

  Ref<SceneObject> target;
  float height = 1.f;          ///< above the target. [units]
  float distance = 2.5f;       ///< behind the target, horizontally. [units]
  float smoothing = 6.f;       ///< how fast it closes on its place: the gap shrinks by e every 1/smoothing s. [1/s, 0 snaps]
  float lookAbove = 0.5f;      ///< the point looked at, above the target. [units]
  float groundClearance = 0.5f;  ///< least height above the terrain under the camera. [units]

  void lateUpdate() override;
  // Jumps to its place at once (the next update would otherwise glide there from afar).
  void snap();
  // Where the camera heads for this frame.
  glm::vec3 desiredPosition() const;

 private:
  glm::vec3 aboveGround(glm::vec3 p);
  SceneObject* following_ = nullptr;  // the target of the last update; a new one is snapped to
  Ref<Terrain> terrain_;
  uint64_t terrainSearchFrame_ = 0;
};

}  // namespace wt
