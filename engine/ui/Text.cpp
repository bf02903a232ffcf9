#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Viewport.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/Language.h"
#include "engine/ui/UiResources.h"

namespace wt {

namespace {

// Below this share of its size a text would stop being readable; it overflows instead.
constexpr float kSmallestShare = 0.5f;

// Whether the laid-out text stays inside its box: one line within the width, lines within the
// height, and no word broken in the middle because it was wider than the box.
bool fitsBox(const TextLayout& layout, const TextLayoutOptions& options) {
  if (!options.wrap) return layout.width <= options.boxWidth + 0.5f;
  if (layout.lines.size() > 1 && layout.height > options.boxHeight + 0.5f) return false;
  for (size_t i = 0; i + 1 < layout.lines.size(); ++i) {
    const TextLine& line = layout.lines[i];
    const size_t end = line.firstChar + line.charCount;
    if (line.charCount > 0 && end < layout.codepoints.size() && layout.codepoints[end] != U' ' &&
        layout.codepoints[end] != U'\n')
      return false;
  }
  return true;
}

}  // namespace

void Text::describe(Fields& f) {
  f.field("text", &Text::text)
      .field("fontSize", &Text::fontSize)
      .field("color", &Text::color)
      .field("align", &Text::align)
      .field("verticalAlign", &Text::verticalAlign)
      .field("wrap", &Text::wrap)
      .field("bold", &Text::bold)
      .field("lineSpacing", &Text::lineSpacing)
      .field("raycastTarget", &Text::raycastTarget)
      .field("localized", &Text::localized)
      .field("shrinkToFit", &Text::shrinkToFit);
}

const std::string& Text::shownText() const {
  if (!localized) return text;
  const Language* language = runtime().service<Language>();
  return language ? language->shown(text) : text;
}

int Text::pixelSize() const {
  return std::clamp(static_cast<int>(std::lround(fontSize * placement().scale.y)), 4, 256);
}

int Text::fittingPixelSize(Font& font, std::string_view text, const TextLayoutOptions& options, int base) {
  static TextLayout measured;  // the UI is laid out on one thread
  layoutText(font, base, text, options, measured);
  if (options.boxWidth <= 0.f || fitsBox(measured, options)) return base;
  // A text that had to be made smaller keeps a little air at its sides, as it would have had
  // at its own size: a label does not touch the edges of its button.
  TextLayoutOptions inner = options;
  inner.boxWidth = std::max(1.f, options.boxWidth - std::min(0.5f * static_cast<float>(base), 0.08f * options.boxWidth));
  // A first guess from how much is too much (the width of one line, the area of wrapped
  // lines), then a pixel at a time: only a few sizes get glyphs of their own.
  const int smallest = std::max(4, static_cast<int>(std::ceil(static_cast<float>(base) * kSmallestShare)));
  const float share = options.wrap ? std::sqrt(inner.boxHeight / std::max(measured.height, 1.f))
                                   : inner.boxWidth / std::max(measured.width, 1.f);
  int size = std::clamp(static_cast<int>(std::floor(static_cast<float>(base) * std::min(share, 0.98f))), smallest,
                        std::max(smallest, base - 1));
  const auto fitsAt = [&](int px) {
    layoutText(font, px, text, inner, measured);
    return fitsBox(measured, inner);
  };
  if (fitsAt(size)) {
    while (size + 1 < base && fitsAt(size + 1)) ++size;
    return size;
  }
  while (size > smallest && !fitsAt(size - 1)) --size;
  return std::max(smallest, size - 1);
}

Rect Text::visiblePart(const Rect& box) const {
  const Viewport* viewport = runtime().service<Viewport>();
  if (!viewport) return box;
  // A rectangle wider than a narrow window: the text must fit what the window shows of it,
  // keeping its alignment (a centred text stays centred on the rectangle's middle).
  const float w = static_cast<float>(viewport->width);
  Rect r = box;
  switch (align) {
    case TextAlign::Left: r.width = std::max(0.f, std::min(box.width, w - box.x)); break;
    case TextAlign::Right:
      r.width = std::max(0.f, std::min(box.width, box.x + box.width));
      r.x = box.x + box.width - r.width;
      break;
    case TextAlign::Center: {
      const float middle = box.x + box.width * 0.5f;
      r.width = std::max(0.f, 2.f * std::min({box.width * 0.5f, middle, w - middle}));
      r.x = middle - r.width * 0.5f;
      break;
    }
  }
  return r;
}

int Text::fittedSize(Font& font, const std::string& shown, const Rect& box, const TextStyle& style) {
  if (fit_.text == shown && fit_.font == &font && fit_.width == box.width && fit_.height == box.height &&
      fit_.base == style.pixelSize && fit_.wrap == style.wrap && fit_.lineSpacing == style.lineSpacing)
    return fit_.size;
  TextLayoutOptions options;
  options.boxWidth = box.width;
  options.boxHeight = box.height;
  options.wrap = style.wrap;
  options.lineSpacing = style.lineSpacing;
  fit_ = {shown, &font, box.width, box.height, style.pixelSize, style.wrap, style.lineSpacing,
          fittingPixelSize(font, shown, options, style.pixelSize)};
  return fit_.size;
}

void Text::draw(UiDrawContext& ctx) {
  const std::string& shown = shownText();
  if (shown.empty() || color.a <= 0.f) return;
  Font* font = ctx.resources.font(bold);
  if (!font) return;
  TextStyle style;
  style.color = color;
  style.pixelSize = pixelSize();
  style.align = align;
  style.verticalAlign = verticalAlign;
  style.wrap = wrap;
  style.lineSpacing = lineSpacing > 0.f ? lineSpacing : 1.f;
  // Set in what the window shows of its rectangle, so that a narrow window wraps it there too.
  const Rect box = shrinkToFit ? visiblePart(placement().rect) : placement().rect;
  if (shrinkToFit) style.pixelSize = fittedSize(*font, sizedFor.empty() ? shown : sizedFor, box, style);
  ctx.canvas.drawText(*font, shown, box, style);
}

void Text::dumpState(nlohmann::json& out) const {
  out["text"] = shownText();
  out["visible"] = object().activeInHierarchy();
}

}  // namespace wt
