#pragma once
// A panel: a solid or rounded background that always stops presses from reaching what lies
// below it (pause screens, pop-ups, the store). An image with panel defaults.
#include "engine/ui/UiImage.h"

namespace wt {

class Panel : public UiImage {
 public:
  static void describe(Fields& f) { UiImage::describe(f); }

  Panel() {
    color = glm::vec4(0.08f, 0.1f, 0.12f, 0.85f);
    shape = ImageShape::Rounded;
    cornerRadius = 16.f;
  }
  bool blocksPointer() const override { return true; }
};

}  // namespace wt
