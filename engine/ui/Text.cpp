#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/ui/UiResources.h"

namespace wt {

void Text::describe(Fields& f) {
  f.field("text", &Text::text)
      .field("fontSize", &Text::fontSize)
      .field("color", &Text::color)
      .field("align", &Text::align)
      .field("verticalAlign", &Text::verticalAlign)
      .field("wrap", &Text::wrap)
      .field("bold", &Text::bold)
      .field("lineSpacing", &Text::lineSpacing)
      .field("raycastTarget", &Text::raycastTarget);
}

int Text::pixelSize() const {
  return std::clamp(static_cast<int>(std::lround(fontSize * placement().scale.y)), 4, 256);
}

void Text::draw(UiDrawContext& ctx) {
  if (text.empty() || color.a <= 0.f) return;
  Font* font = ctx.resources.font(bold);
  if (!font) return;
  TextStyle style;
  style.color = color;
  style.pixelSize = pixelSize();
  style.align = align;
  style.verticalAlign = verticalAlign;
  style.wrap = wrap;
  style.lineSpacing = lineSpacing > 0.f ? lineSpacing : 1.f;
  ctx.canvas.drawText(*font, text, placement().rect, style);
}

void Text::dumpState(nlohmann::json& out) const {
  out["text"] = text;
  out["visible"] = object().activeInHierarchy();
}

}  // namespace wt
