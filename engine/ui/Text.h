#pragma once
// A UI text: a UTF-8 string in DejaVu Sans, laid out in its rectangle with alignment and
// word wrapping. Game code writes `text` whenever it likes; the next frame shows it.
#include <string>

#include <glm/glm.hpp>

#include "engine/scene/Fields.h"
#include "engine/ui/UiElement.h"
#include "engine/ui/UiEnums.h"

namespace wt {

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

  // Window pixels the text is set in this frame.
  int pixelSize() const;

  void draw(UiDrawContext& ctx) override;
  bool blocksPointer() const override { return raycastTarget; }
  void dumpState(nlohmann::json& out) const override;
};

}  // namespace wt
