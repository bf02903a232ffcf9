// A text too big for its rectangle is set smaller, just enough to fit with a little air at its
// sides: the longer words of a second language stay inside the rectangles the English was laid
// out in.
#include <gtest/gtest.h>

#include "engine/render/Font.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiResources.h"

namespace wt {
namespace {

bool fits(Font& font, const char* text, const TextLayoutOptions& o, int size) {
  TextLayout l;
  layoutText(font, size, text, o, l);
  if (!o.wrap) return l.width <= o.boxWidth + 0.5f;
  if (l.lines.size() > 1 && l.height > o.boxHeight + 0.5f) return false;
  for (size_t i = 0; i + 1 < l.lines.size(); ++i) {
    const size_t end = l.lines[i].firstChar + l.lines[i].charCount;
    if (l.codepoints[end] != U' ' && l.codepoints[end] != U'\n') return false;
  }
  return true;
}

TEST(TextFitTest, ATextTooBigForItsBoxIsSetJustSmallEnoughToFit) {
  auto font = Font::loadFile(UiResources::kRegularFont);
  ASSERT_TRUE(font);
  struct Case {
    const char* name;
    const char* text;
    float width, height;
    bool wrap;
    int expectSmaller;  // 0: keeps its size; 1: smaller; 2: down to half, where it stops
  };
  const Case cases[] = {
      {"fits as it is", "JUGAR", 200, 40, false, 0},
      {"one line too wide", "POLÍTICA DE PRIVACIDAD", 200, 40, false, 1},
      {"wrapped lines too tall", "Completa una historia para desbloquear la siguiente, y luego otra.", 300, 70, true, 1},
      {"a word wider than the box", "Desbloquear", 120, 80, true, 1},
      {"wrapped lines that fit", "Elige tu historia", 400, 80, true, 0},
      {"too long even at half", "Una aventura de supervivencia en diez historias", 120, 30, false, 2},
  };
  constexpr int kBase = 28;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextLayoutOptions o;
    o.boxWidth = c.width;
    o.boxHeight = c.height;
    o.wrap = c.wrap;
    const int size = Text::fittingPixelSize(*font, c.text, o, kBase);
    switch (c.expectSmaller) {
      case 0: EXPECT_EQ(size, kBase); break;
      case 1: {
        int largest = kBase - 1;
        while (largest > 4 && !fits(*font, c.text, o, largest)) --largest;
        EXPECT_TRUE(fits(*font, c.text, o, size));
        EXPECT_LE(size, largest);
        EXPECT_GE(size, largest - 3) << "only a little air is left at the sides";
        break;
      }
      default: EXPECT_EQ(size, kBase / 2); break;
    }
  }
}

}  // namespace
}  // namespace wt
