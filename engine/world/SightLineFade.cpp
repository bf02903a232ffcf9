#include "engine/world/SightLineFade.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshAccent.h"
#include "engine/world/FollowCamera.h"

namespace wt {

void SightLineFade::describe(Fields& f) {
  f.field("thinnedOpacity", &SightLineFade::thinnedOpacity)
      .field("fadeRate", &SightLineFade::fadeRate)
      .field("clearNearTarget", &SightLineFade::clearNearTarget)
      .field("nearLens", &SightLineFade::nearLens);
}

float SightLineFade::distanceToSegment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
  const glm::vec3 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  const float t = len2 > 0.f ? std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
  return glm::distance(p, a + ab * t);
}

void SightLineFade::lateUpdate() {
  if (runtime().componentsVersion() != seenVersion_) {
    accents_.clear();
    runtime().forEachComponent([this](Component* c) {
      if (auto* a = dynamic_cast<MeshAccent*>(c); a && a->fadesForView) accents_.push_back(a);
    });
    seenVersion_ = runtime().componentsVersion();
  }
  const FollowCamera* follow = object().get<FollowCamera>();
  SceneObject* target = follow ? follow->target.get() : nullptr;
  const glm::vec3 eye = object().position();
  glm::vec3 end = eye;
  float focusDistance = 0.f;
  if (target) {
    const glm::vec3 aim = target->position() + glm::vec3(0.f, follow->lookAbove, 0.f);
    const float length = glm::distance(eye, aim);
    end = length > clearNearTarget ? eye + (aim - eye) * ((length - clearNearTarget) / length) : eye;
    focusDistance = length;
  }
  // Foliage is too many to visit here: the renderer clears it on the way to the target itself.
  if (Camera* camera = object().get<Camera>()) camera->focusDistance = focusDistance;
  const float step = fadeRate * time().unscaledDeltaTime;
  for (MeshAccent* a : accents_) {
    if (!a->alive() || !a->object().activeInHierarchy()) continue;
    const glm::vec3 base = a->object().position();
    const glm::vec3 middle = base + glm::vec3(0.f, a->viewHeight, 0.f);
    // The part that blocks a view is a vertical stretch from the foot to viewHeight above it.
    const float off = std::min(distanceToSegment(middle, eye, end),
                               distanceToSegment(base + glm::vec3(0.f, a->viewHeight * 0.5f, 0.f), eye, end));
    const bool inTheWay = (target && off < a->viewRadius) || glm::distance(middle, eye) < nearLens + a->viewRadius;
    // With the lens inside the blocking part (a crown around the camera), even a thinned copy
    // would lie across the picture as a dotted band: it goes altogether.
    const bool aroundLens = distanceToSegment(eye, base, middle) < a->viewRadius;
    const float want = aroundLens ? 0.f : inTheWay ? thinnedOpacity : 1.f;
    a->opacity = a->opacity < want ? std::min(want, a->opacity + step) : std::max(want, a->opacity - step);
  }
}

}  // namespace wt
