#pragma once
// A UI text: a UTF-8 string in DejaVu Sans, laid out in its rectangle with alignment and
// word wrapping. Game code writes `text` (in English) whenever it likes; the next frame shows it
// in the player's language, set smaller where the language needs more room than the rectangle has.
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/scene/Fields.h"
#include "engine/ui/UiElement.h"
#include "engine/ui/UiEnums.h"

namespace wt {

class Font;
struct Rect;
struct TextLayoutOptions;
struct TextStyle;

class Text : public UiElement {
 public:
  static void describe(Fields& f);

  std::string text;
  float fontSize = 28.f;       ///< Reference pixels (em size). [Limit: > 0]
  glm::vec4 color{1.f};        ///< Alpha fades it.
  TextAlign align = TextAlign::Left;
  TextVerticalAlign verticalAlign = TextVerticalAlign::Top;
  bool wrap = true;            ///< Break lines at the rectangle's width.
  bool bold = false;
  float lineSpacing = 1.f;     ///< Multiple of the font's line height. [Limit: > 0]
  bool raycastTarget = false;  ///< Stops presses (off: presses reach what lies below).
  bool localized = true;       ///< Looked up in the player's language (off: `text` is in it already).
  bool shrinkToFit = true;     ///< Set smaller rather than run out of its rectangle (to half size at most).
  // When not empty, the size is chosen for this text instead of the one shown: a text typed a
  // letter at a time keeps the size of its whole. Not a scene field.
  std::string sizedFor;

  // What the player reads: `text` in the chosen language.
  const std::string& shownText() const;
  // The largest pixel size from `base` down to half of it at which `text` stays inside the box
  // of `options`: one line within the width, wrapped lines within the height, no word broken
  // in the middle. Half when even that overflows.
  static int fittingPixelSize(Font& font, std::string_view text, const TextLayoutOptions& options, int base);
  // Window pixels the text is set in this frame, before any shrinking to fit.
  int pixelSize() const;

  void draw(UiDrawContext& ctx) override;
  bool blocksPointer() const override { return raycastTarget; }
  void dumpState(nlohmann::json& out) const override;

 private:
  // The pixel size at which `shown` fits `box`: the style's, or smaller. Kept until one of
  // them changes, since finding it lays the text out more than once.
  int fittedSize(Font& font, const std::string& shown, const Rect& box, const TextStyle& style);
  // The part of `box` the window shows, across: narrow windows cut wide rectangles.
  Rect visiblePart(const Rect& box) const;

  struct Fit {
    std::string text;
    const Font* font = nullptr;
    float width = -1.f, height = -1.f;
    int base = 0;
    bool wrap = true;
    float lineSpacing = 1.f;
    int size = 0;
  } fit_;
};

}  // namespace wt
