/*
 * Copies the pose of the "Look" child into the object's own scale and alpha, late in each frame in
 * which the animator's current clip plays and once more after it stops. An object without an
 * animator or that child is left alone.
 */
#include "game/level/AnimatedUiLook.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace wt {

void AnimatedUiLook::describe(Fields& f) {
  f.field("animateScale", &AnimatedUiLook::animateScale).field("animateOpacity", &AnimatedUiLook::animateOpacity);
}

void AnimatedUiLook::lateUpdate() {
  const Animator* animator = object().get<Animator>();
  const SceneObject* look = object().findChild(kLookPart);
  if (!animator || !look) return;
  const bool playing = animator->isPlaying(animator->currentClip());
  // One more frame after the clip ends, so its last pose lands.
  const bool apply = playing || wasPlaying_;
  // Updated before the early return, so the extra frame comes only once per clip.
  wasPlaying_ = playing;
  if (!apply) return;

  const glm::vec3 pose = look->localPosition();
  if (animateScale) {
    // A negative x would mirror the object, so it is held at 0.
    const float s = std::max(pose.x, 0.f);
    object().setLocalScale({s, s, 1.f});
  }
  if (animateOpacity) {
    const float alpha = std::clamp(pose.y, 0.f, 1.f);
    if (Text* text = object().get<Text>()) text->color.a = alpha;
    if (UiImage* image = object().get<UiImage>()) image->color.a = alpha;
  }
}

}  // namespace wt
