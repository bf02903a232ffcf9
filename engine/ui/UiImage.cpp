/*
 * Draws the image in its placed rectangle and hit-tests it; both use drawnRadius, so a circle
 * takes presses where its outline shows.
 */
#include "engine/ui/UiImage.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/UiResources.h"

namespace wt {

void UiImage::describe(Fields& f) {
  f.field("sprite", &UiImage::sprite)
      .field("color", &UiImage::color)
      .field("shape", &UiImage::shape)
      .field("cornerRadius", &UiImage::cornerRadius)
      .field("fillMethod", &UiImage::fillMethod)
      .field("fillAmount", &UiImage::fillAmount)
      .field("raycastTarget", &UiImage::raycastTarget);
}

float UiImage::drawnRadius() const {
  const Rect& r = placement().rect;
  const float half = std::min(r.width, r.height) * 0.5f;
  switch (shape) {
    case ImageShape::Circle:
      return half;
    case ImageShape::Rounded:
      // At a vertical scale of 2, a radius of 12 becomes 24, but a 100 by 30 rectangle caps it at
      // 15.
      return std::min(cornerRadius * placement().scale.y, half);
    case ImageShape::Rect:
      break;
  }
  return 0.f;
}

void UiImage::draw(UiDrawContext& ctx) {
  ImageStyle style;
  style.color = color * placement().tint;
  // A tint can fade it out too; unseen, it still stops presses while raycastTarget is set.
  if (style.color.a <= 0.f) return;
  style.texture = ctx.resources.texture(sprite);
  style.cornerRadius = drawnRadius();
  style.fill = fillMethod;
  style.fillAmount = std::clamp(fillAmount, 0.f, 1.f);
  ctx.canvas.drawImage(placement().rect, style);
}

bool UiImage::contains(glm::vec2 p) const {
  if (!UiElement::contains(p)) return false;
  // The cut corners of a rounded image still count as inside.
  if (shape != ImageShape::Circle) return true;
  // In a 100 by 40 rectangle the radius is 20, so a point 30 beside the centre misses.
  const glm::vec2 d = p - placement().centre();
  const float radius = drawnRadius();
  return d.x * d.x + d.y * d.y <= radius * radius;
}

void UiImage::dumpState(nlohmann::json& out) const {
  out["fillAmount"] = fillAmount;
  out["visible"] = object().activeInHierarchy();
}

}  // namespace wt
