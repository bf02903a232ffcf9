/*
 * Computes a canvas's scale from the window size and registers it with the UI system while
 * enabled.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/ui/UiSystem.h"

namespace wt {

void Canvas::describe(Fields& f) {
  f.field("sortOrder", &Canvas::sortOrder).field("match", &Canvas::match).field("referenceSize", &Canvas::referenceSize);
}

// A 1920x1440 window on the default reference gives 1.5 by width and 2 by height, so Fit returns
// 1.5. Clamping the reference to 1 prevents division by zero.
float Canvas::scaleFor(int width, int height) const {
  const float byWidth = static_cast<float>(width) / std::max(referenceSize.x, 1.f);
  const float byHeight = static_cast<float>(height) / std::max(referenceSize.y, 1.f);
  switch (match) {
    case CanvasMatch::Width:
      return byWidth;
    case CanvasMatch::Fit:
      return std::min(byWidth, byHeight);
    case CanvasMatch::Height:
      break;
  }
  return byHeight;
}

void Canvas::onEnable() {
  // Shared by all canvases, so enabling one again moves it after its equals.
  static uint64_t serial = 0;
  enabledSerial_ = ++serial;
  if (auto* ui = runtime().subsystem<UiSystem>()) ui->addCanvas(this);
}

void Canvas::onDisable() {
  if (auto* ui = runtime().subsystem<UiSystem>()) ui->removeCanvas(this);
}

}  // namespace wt
