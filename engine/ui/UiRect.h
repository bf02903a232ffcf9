#pragma once
// The layout rectangle every UI element has: where it sits inside its parent's rectangle, in
// reference pixels of its canvas (1280x720 unless the canvas says otherwise), with anchors
// that pin it to a corner, an edge or the centre, or stretch it with the parent.
// y grows downwards everywhere: anchor (0, 0) is the parent's top-left corner.
#include <glm/glm.hpp>

#include "engine/render/Canvas2D.h"
#include "engine/scene/Fields.h"

namespace wt {

class UiRect : public Component {
 public:
  static void describe(Fields& f);

  glm::vec2 anchorMin{0.5f};  ///< Fraction of the parent's rectangle, (0, 0) top-left. [0..1]
  glm::vec2 anchorMax{0.5f};  ///< Equal to anchorMin: a fixed size; apart: stretches. [0..1]
  glm::vec2 pivot{0.5f};      ///< The point of this rectangle that `position` places, fraction of its size.
  glm::vec2 position{0.f};    ///< Pivot offset from the anchor point, reference pixels, +y down.
  glm::vec2 size{100.f};      ///< Reference pixels; added to the anchors' span when they stretch.

  // Window pixels, as of the last layout pass.
  const Rect& rect() const { return rect_; }
  void setLaidOut(const Rect& r) { rect_ = r; }

  // Stretches over the whole parent rectangle.
  void fillParent();

  // The last layout's rectangle, "rect": [x, y, width, height] in window pixels.
  void dumpState(nlohmann::json& out) const override;

 private:
  Rect rect_;
};

// The rectangle in window pixels for `r` inside `parent`, where `parentScale` is the window
// pixels per reference pixel in the parent and `ownScale` the object's own scale (applied
// about the pivot, so a pulsing icon grows around its centre).
Rect layoutRect(const Rect& parent, const UiRect& r, glm::vec2 parentScale, glm::vec2 ownScale = glm::vec2(1.f));

}  // namespace wt
