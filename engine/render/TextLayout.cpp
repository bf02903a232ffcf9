/*
 * Lays out text in two passes over the decoded code points. The first splits them into lines, as
 * ranges into the codepoints vector, and measures each; the second aligns those lines in the box
 * and emits a rectangle for each glyph that has a bitmap. The second pass needs the first to be
 * complete, because vertical alignment depends on the number of lines.
 */
#include "engine/render/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/render/Font.h"
#include "engine/render/Utf8.h"

namespace wt {
namespace {

// A break opportunity; tabs were turned into spaces and the no-break space is not one.
bool isSpace(char32_t c) { return c == U' '; }

// Advance of codepoints [begin, end) as one run, kerning included.
float measure(Font& font, int size, const std::vector<char32_t>& cps, size_t begin, size_t end) {
  // The pointer to the previous glyph is kept across the next glyph call, so the font's references
  // must stay valid while further glyphs are fetched.
  float x = 0.0f;
  const Glyph* previous = nullptr;
  for (size_t i = begin; i < end; ++i) {
    const Glyph& g = font.glyph(size, cps[i]);
    if (previous) x += font.kerning(size, *previous, g);
    x += g.advance;
    previous = &g;
  }
  return x;
}

}  // namespace

void layoutText(Font& font, int pixelSize, std::string_view text, const TextLayoutOptions& options,
                TextLayout& out) {
  out.glyphs.clear();
  out.lines.clear();
  out.codepoints.clear();
  out.width = out.height = 0.0f;
  out.pixelSize = pixelSize;
  for (size_t pos = 0; pos < text.size();) {
    char32_t cp = decodeUtf8(text, pos);
    if (cp == U'\r') continue;
    out.codepoints.push_back(cp == U'\t' ? U' ' : cp);
  }
  const std::vector<char32_t>& cps = out.codepoints;
  bool wrapping = options.wrap && options.boxWidth > 0.0f;

  // Pass 1: greedy line breaking into code point ranges.
  auto endLine = [&](size_t begin, size_t end) {
    TextLine line;
    line.firstChar = begin;
    line.charCount = end - begin;
    while (line.charCount > 0 && isSpace(cps[begin + line.charCount - 1])) --line.charCount;
    line.width = measure(font, pixelSize, cps, begin, begin + line.charCount);
    out.lines.push_back(line);
  };
  size_t lineStart = 0;
  // SIZE_MAX means the current line has no space to break at yet.
  size_t lastSpace = SIZE_MAX;
  float x = 0.0f;
  const Glyph* previous = nullptr;
  for (size_t i = 0; i < cps.size(); ++i) {
    char32_t cp = cps[i];
    if (cp == U'\n') {
      endLine(lineStart, i);
      lineStart = i + 1;
      lastSpace = SIZE_MAX;
      x = 0.0f;
      previous = nullptr;
      continue;
    }
    const Glyph& g = font.glyph(pixelSize, cp);
    float advance = g.advance + (previous ? font.kerning(pixelSize, *previous, g) : 0.0f);
    previous = &g;
    if (isSpace(cp)) {  // spaces may hang past the edge; they never start a wrapped line
      lastSpace = i;
      x += advance;
      continue;
    }
    // Requiring i > lineStart leaves at least one character on each line, so a box narrower than a
    // single glyph still makes progress.
    if (wrapping && i > lineStart && x + advance > options.boxWidth) {
      // With a box of 50, advances of 10 and no kerning, "aaa bbb" overflows at the second b
      // (index 5): the line ends at the space (3), the next starts at 4, and x restarts at 20 for
      // "bb". Without a space the word is cut before character i.
      size_t breakAt = lastSpace != SIZE_MAX ? lastSpace : i;
      endLine(lineStart, breakAt);
      lineStart = lastSpace != SIZE_MAX ? lastSpace + 1 : i;
      lastSpace = SIZE_MAX;
      // Measured afresh because the characters carried over lose the kerning against what stood
      // before the break.
      x = measure(font, pixelSize, cps, lineStart, i + 1);
      continue;
    }
    x += advance;
  }
  // Runs for empty text too, so there is at least one line, and a final newline yields an empty
  // last line.
  endLine(lineStart, cps.size());

  // Pass 2: place the lines in the box and emit the glyph quads.
  FontMetrics m = font.metrics(pixelSize);
  float lineStep = m.lineHeight * options.lineSpacing;
  auto count = static_cast<float>(out.lines.size());
  // Line steps count only between baselines: 3 lines with step 20, ascent 15 and descent 5 are 2 *
  // 20 + 15 + 5 = 60 high.
  out.height = (count - 1.0f) * lineStep + m.ascent + m.descent;
  float top = 0.0f;
  if (options.verticalAlign == TextVerticalAlign::Middle) top = (options.boxHeight - out.height) * 0.5f;
  if (options.verticalAlign == TextVerticalAlign::Bottom) top = options.boxHeight - out.height;
  for (size_t li = 0; li < out.lines.size(); ++li) {
    TextLine& line = out.lines[li];
    out.width = std::max(out.width, line.width);
    float left = 0.0f;
    // With a box width of 0 this centres the line on x = 0, and right alignment ends it there.
    if (options.align == TextAlign::Center) left = (options.boxWidth - line.width) * 0.5f;
    if (options.align == TextAlign::Right) left = options.boxWidth - line.width;
    line.x = std::round(left);
    line.baseline = std::round(top + m.ascent + static_cast<float>(li) * lineStep);
    size_t begin = line.firstChar, end = begin + line.charCount;
    line.firstGlyph = out.glyphs.size();
    float pen = line.x;
    const Glyph* prev = nullptr;
    for (size_t i = begin; i < end; ++i) {
      const Glyph& g = font.glyph(pixelSize, cps[i]);
      if (prev) pen += font.kerning(pixelSize, *prev, g);
      prev = &g;
      if (g.width > 0) {
        // Only the drawn position is rounded while the pen keeps its fraction, so errors do not
        // add up: advances of 7.4 place glyphs at 0, 7 and 15, not 0, 7 and 14.
        out.glyphs.push_back({std::round(pen) + static_cast<float>(g.offsetX),
                              line.baseline + static_cast<float>(g.offsetY), static_cast<float>(g.width),
                              static_cast<float>(g.height), g.atlasX, g.atlasY});
      }
      pen += g.advance;
    }
    line.glyphCount = out.glyphs.size() - line.firstGlyph;
  }
}

}  // namespace wt
