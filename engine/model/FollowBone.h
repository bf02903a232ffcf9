#pragma once
// Keeps its object on a bone of an animated model: every frame, once the pose is written, its
// world position and rotation become the bone's, moved by an optional offset in the bone's own
// frame. Used for what a character holds (the visible tool in its paw), while gameplay objects
// stay where they are. The Animator above the bone tells it after writing each pose, so the
// order of objects in the scene does not matter; without one it follows in its own lateUpdate.
#include <glm/glm.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/PoseFollower.h"
#include "engine/scene/Fields.h"

namespace wt {

class FollowBone : public Component, public PoseFollower {
 public:
  static void describe(Fields& f);

  Ref<SceneObject> bone;
  glm::vec3 position{0.f};  ///< Offset along the bone's own axes, metres.
  glm::vec3 rotation{0.f};  ///< Offset turn, Euler degrees as scene files write them.

  void followPose() override;
  void onEnable() override;
  void onDisable() override;
  void lateUpdate() override;

 private:
  Ref<Animator> animator_;
};

}  // namespace wt
