#include "engine/model/FollowBone.h"

#include "engine/core/EulerAngles.h"
#include "engine/core/SceneObject.h"

namespace wt {

void FollowBone::describe(Fields& f) {
  f.field("bone", &FollowBone::bone).field("position", &FollowBone::position).field("rotation", &FollowBone::rotation);
}

void FollowBone::onEnable() {
  for (SceneObject* o = bone.get(); o; o = o->parent()) {
    if (Animator* a = o->get<Animator>()) {
      a->addFollower(*this, *this);
      animator_ = a;
      break;
    }
  }
  followPose();
}

void FollowBone::onDisable() {
  if (Animator* a = animator_.get()) a->removeFollower(*this);
  animator_ = nullptr;
}

// Runs after the Animator's lateUpdate or before it; either way the last call of the frame
// comes after the pose is written, and following twice gives the same place.
void FollowBone::lateUpdate() { followPose(); }

void FollowBone::followPose() {
  const SceneObject* b = bone.get();
  if (!b) return;
  const glm::quat turn = b->rotation();
  object().setPosition(b->position() + turn * position);
  object().setRotation(turn * quatFromEuler(rotation));
}

}  // namespace wt
