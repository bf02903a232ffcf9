/*
 * Default hit test, half-open so that abutting rectangles never both claim a point.
 */
#include "engine/ui/UiElement.h"

namespace wt {

bool UiElement::contains(glm::vec2 p) const {
  const Rect& r = placement_.rect;
  return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}

}  // namespace wt
