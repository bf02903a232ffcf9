#pragma once
// Base of the components that make up an on-screen UI (texts, images, buttons, the joystick,
// the minimap): what the UI system places, draws, hit-tests and sends pointer presses to.
// Where an element sits comes from the UiRect on its object.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/Canvas2D.h"

namespace wt {

class UiResources;

// Where an element sits this frame, as the UI system laid it out.
struct UiPlacement {
  Rect rect;               ///< Window pixels, origin top-left, +y down.
  glm::vec2 scale{1.f};    ///< Window pixels per reference pixel: the canvas scale times object scales.
  glm::vec4 tint{1.f};     ///< The look of a Button on the same object (normal, pressed, disabled).

  glm::vec2 centre() const { return {rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f}; }
};

struct UiDrawContext {
  Canvas2D& canvas;
  UiResources& resources;
};

class UiElement : public Component {
 public:
  // The placement of the last layout pass (stale while the element is hidden).
  const UiPlacement& placement() const { return placement_; }

  // Called by the UI system on every layout pass, headless runs too.
  void place(const UiPlacement& p) {
    placement_ = p;
    placed();
  }
  // Only when the run draws (a renderer is present).
  virtual void draw(UiDrawContext& /*ctx*/) {}

  // Pointer presses at a point inside it stop here instead of reaching what lies below.
  virtual bool blocksPointer() const { return false; }
  // Window pixels; the placed rectangle unless the shape says otherwise.
  virtual bool contains(glm::vec2 point) const;

  // Elements that act on presses landing on them or on their children (buttons, the joystick).
  virtual bool handlesPointer() const { return false; }
  virtual void pointerDown(glm::vec2 /*point*/) {}
  virtual void pointerMove(glm::vec2 /*point*/) {}
  // `over`: released above this same element.
  virtual void pointerUp(glm::vec2 /*point*/, bool /*over*/) {}

 protected:
  virtual void placed() {}

 private:
  UiPlacement placement_;
};

}  // namespace wt
