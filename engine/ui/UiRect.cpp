/*
 * Lays a rectangle out in its parent: anchors are fractions of the parent's extent, while position
 * and size are offsets multiplied by parentScale.
 */
#include "engine/ui/UiRect.h"

namespace wt {

void UiRect::describe(Fields& f) {
  f.field("anchorMin", &UiRect::anchorMin)
      .field("anchorMax", &UiRect::anchorMax)
      .field("pivot", &UiRect::pivot)
      .field("position", &UiRect::position)
      .field("size", &UiRect::size);
}

void UiRect::dumpState(nlohmann::json& out) const {
  out["rect"] = {rect_.x, rect_.y, rect_.width, rect_.height};
}

void UiRect::fillParent() {
  anchorMin = glm::vec2(0.f);
  anchorMax = glm::vec2(1.f);
  pivot = glm::vec2(0.5f);
  position = glm::vec2(0.f);
  size = glm::vec2(0.f);
}

Rect layoutRect(const Rect& parent, const UiRect& r, glm::vec2 parentScale, glm::vec2 ownScale) {
  const glm::vec2 origin(parent.x, parent.y), extent(parent.width, parent.height);
  const glm::vec2 a0 = origin + extent * r.anchorMin;
  const glm::vec2 a1 = origin + extent * r.anchorMax;
  // Size adds to the span between the anchors: equal anchors leave size alone, and a negative size
  // insets a stretched one.
  const glm::vec2 size = (a1 - a0 + r.size * parentScale) * ownScale;
  const glm::vec2 pivotAt = a0 + (a1 - a0) * r.pivot + r.position * parentScale;
  // The pivot point ignores ownScale, so scaling grows around it: width 100 doubled at pivot 0.5
  // moves the left edge 50 left.
  const glm::vec2 topLeft = pivotAt - size * r.pivot;
  return {topLeft.x, topLeft.y, size.x, size.y};
}

}  // namespace wt
