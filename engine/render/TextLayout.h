#pragma once
// Places the glyphs of a UTF-8 text in a box: word wrapping, alignment, line spacing. CPU only,
// so what a label will look like can be checked without a GL context.
#include <cstddef>
#include <string_view>
#include <vector>

namespace wt {

class Font;

enum class TextAlign { Left, Center, Right };
enum class TextVerticalAlign { Top, Middle, Bottom };

struct TextLayoutOptions {
  float boxWidth = 0.0f;   ///< Pixels; lines wrap at it and align within it. 0 = no box, no wrapping.
  float boxHeight = 0.0f;  ///< Pixels; the block aligns vertically within it (it may overflow).
  TextAlign align = TextAlign::Left;
  TextVerticalAlign verticalAlign = TextVerticalAlign::Top;
  bool wrap = true;          ///< Break lines between words (inside a word too long for the box).
  float lineSpacing = 1.0f;  ///< Multiple of the font's line height. [Limit: > 0]
};

// One drawable glyph: its bitmap's rectangle in box pixels (origin top-left, +y down, whole
// pixels so text stays sharp) and in the font's atlas.
struct PlacedGlyph {
  float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
  int atlasX = 0, atlasY = 0;
};

struct TextLine {
  size_t firstGlyph = 0;  ///< Into TextLayout::glyphs.
  size_t glyphCount = 0;
  size_t firstChar = 0;   ///< Into TextLayout::codepoints: the line's text, without the trailing
  size_t charCount = 0;   ///< spaces or newline that ended it.
  float x = 0.0f;         ///< Left edge of the line after alignment, pixels.
  float width = 0.0f;     ///< Advance width without trailing spaces, pixels.
  float baseline = 0.0f;  ///< Pixels from the top of the box.
};

struct TextLayout {
  std::vector<PlacedGlyph> glyphs;  ///< Blanks (spaces) take room but are not listed.
  std::vector<TextLine> lines;
  float width = 0.0f;   ///< Widest line, pixels.
  float height = 0.0f;  ///< From the first line's ascent to the last line's descent, pixels.
  int pixelSize = 0;

  std::vector<char32_t> codepoints;  ///< The decoded text (tabs as spaces, no carriage returns).
};

// Rebuilds `out` for `text` set in `font` at `pixelSize`. Newlines start new lines.
void layoutText(Font& font, int pixelSize, std::string_view text, const TextLayoutOptions& options,
                TextLayout& out);

}  // namespace wt
