/*
 * Checks how text becomes placed glyphs: UTF-8 decoding, line breaking, alignment in a box, line
 * spacing and the packing of glyphs into the atlas. Most tests lay out a string through the
 * fixture's font and then compare lines, code points and glyph boxes with each other or with the
 * font's own metrics, so few pixel values are fixed. Lines refer to ranges of the layout's shared
 * code point and glyph arrays. The last tests exercise the decoder and font loading without the
 * fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/render/Font.h"
#include "engine/render/TextLayout.h"
#include "engine/render/Utf8.h"

namespace wt {
namespace {

// An absolute path: on a machine without this font SetUp's assertion fails, and the test bodies do
// not run.
constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class TextLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    font_ = Font::loadFile(kFontPath, &error);
    ASSERT_NE(font_, nullptr) << error;
  }

  TextLayout layout(std::string_view text, int size, TextLayoutOptions options) {
    TextLayout out;
    layoutText(*font_, size, text, options, out);
    return out;
  }

  static std::string lineText(const TextLayout& l, const TextLine& line) {
    std::string s;
    // Narrowing to char is right only for ASCII, so this helper suits just the tests whose text is
    // plain English.
    for (size_t i = 0; i < line.charCount; ++i) s += static_cast<char>(l.codepoints[line.firstChar + i]);
    return s;
  }

  std::unique_ptr<Font> font_;
};

TEST_F(TextLayoutTest, WrapsBetweenWordsWithinTheWidth) {
  const std::string text = "The quick brown fox jumps over the lazy dog";
  TextLayoutOptions options;
  options.boxWidth = 150;
  TextLayout l = layout(text, 20, options);
  ASSERT_GE(l.lines.size(), 3u);
  std::string joined;
  for (const TextLine& line : l.lines) {
    EXPECT_LE(line.width, 150.0f);
    std::string s = lineText(l, line);
    EXPECT_FALSE(s.empty());
    EXPECT_NE(s.front(), ' ');
    EXPECT_NE(s.back(), ' ');
    // Puts back one space per break, because the space at a wrap belongs to neither line.
    joined += (joined.empty() ? "" : " ") + s;
    for (size_t g = line.firstGlyph; g < line.firstGlyph + line.glyphCount; ++g) {
      EXPECT_LE(l.glyphs[g].x + l.glyphs[g].width, 150.0f + 2.0f) << "glyph ink leaves the box";
    }
  }
  EXPECT_EQ(joined, text) << "no word is split or lost";
  // Greedy: the next line's first word would not have fitted on the line before it.
  for (size_t i = 0; i + 1 < l.lines.size(); ++i) {
    std::string next = lineText(l, l.lines[i + 1]);
    // When the next line is a single word, find returns npos and substr takes all of it.
    std::string longer = lineText(l, l.lines[i]) + " " + next.substr(0, next.find(' '));
    EXPECT_GT(layout(longer, 20, {}).width, 150.0f) << longer;
  }

  options.wrap = false;
  TextLayout single = layout(text, 20, options);
  EXPECT_EQ(single.lines.size(), 1u);
  EXPECT_GT(single.width, 150.0f);
}

TEST_F(TextLayoutTest, BreaksAWordTooLongForTheBox) {
  TextLayoutOptions options;
  options.boxWidth = 60;
  TextLayout l = layout("Supercalifragilistic", 20, options);
  ASSERT_GE(l.lines.size(), 3u);
  size_t chars = 0;
  for (const TextLine& line : l.lines) {
    EXPECT_LE(line.width, 60.0f);
    EXPECT_GT(line.charCount, 0u);
    chars += line.charCount;
  }
  // All 20 letters are accounted for, so forced breaks neither drop nor add a character.
  EXPECT_EQ(chars, 20u);
}

TEST_F(TextLayoutTest, AlignsLinesAndTheBlockInTheBox) {
  struct Case {
    TextAlign h;
    TextVerticalAlign v;
  };
  const Case cases[] = {{TextAlign::Left, TextVerticalAlign::Top},
                        {TextAlign::Center, TextVerticalAlign::Middle},
                        {TextAlign::Right, TextVerticalAlign::Bottom}};
  const float W = 300, H = 200;
  FontMetrics m = font_->metrics(24);
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.h));
    // Filled by position: box size, the two alignments, wrap, then line spacing. Reordering the
    // struct's fields would change what this says.
    TextLayoutOptions options{W, H, c.h, c.v, true, 1.0f};
    TextLayout l = layout("Wood\nRock and more", 24, options);
    ASSERT_EQ(l.lines.size(), 2u);
    for (const TextLine& line : l.lines) {
      float expected = c.h == TextAlign::Left ? 0.0f : c.h == TextAlign::Center ? (W - line.width) / 2 : W - line.width;
      EXPECT_NEAR(line.x, expected, 1.0f);
      // The first glyph starts at the line's left edge, give or take its side bearing.
      EXPECT_NEAR(l.glyphs[line.firstGlyph].x, line.x, 4.0f);
    }
    // The block runs from the first line's ascent to the last line's descent. Descent is added, so
    // it counts as positive downwards.
    float top = l.lines.front().baseline - m.ascent;
    float bottom = l.lines.back().baseline + m.descent;
    float expectedTop = c.v == TextVerticalAlign::Top ? 0.0f : c.v == TextVerticalAlign::Middle ? (H - l.height) / 2 : H - l.height;
    EXPECT_NEAR(top, expectedTop, 1.0f);
    EXPECT_NEAR(bottom - top, l.height, 1.0f);
  }
}

TEST_F(TextLayoutTest, LineSpacingScalesTheBaselineStep) {
  FontMetrics m = font_->metrics(18);
  for (float spacing : {1.0f, 2.0f}) {
    TextLayoutOptions options;
    options.lineSpacing = spacing;
    TextLayout l = layout("a\nb\n\nc", 18, options);
    ASSERT_EQ(l.lines.size(), 4u);
    EXPECT_EQ(l.lines[2].glyphCount, 0u) << "an empty line keeps its place";
    for (size_t i = 1; i < l.lines.size(); ++i) {
      EXPECT_NEAR(l.lines[i].baseline - l.lines[i - 1].baseline, m.lineHeight * spacing, 1.0f);
    }
  }
}

TEST_F(TextLayoutTest, DecodesUtf8AndDrawsMissingOrBrokenCharactersAsReplacement) {
  TextLayout l = layout("For\xC3\xAAt \xE2\x80\x93 5 \xE2\x82\xAC", 20, {});  // "Forêt – 5 €"
  // Eleven characters from 17 bytes; three are spaces, which have no glyph, leaving the eight
  // counted below.
  EXPECT_EQ(l.codepoints.size(), 11u);
  EXPECT_EQ(l.codepoints[3], U'\u00EA');
  EXPECT_EQ(l.glyphs.size(), 8u) << "every visible character has a glyph";

  // The literal is split because a hex escape takes every hex digit that follows, and "b" is one.
  TextLayout broken = layout("a\xFF" "b", 20, {});
  ASSERT_EQ(broken.codepoints.size(), 3u);
  EXPECT_EQ(broken.codepoints[1], kReplacementCharacter);
  EXPECT_EQ(broken.glyphs.size(), 3u);

  TextLayout empty = layout("", 20, {});
  EXPECT_EQ(empty.lines.size(), 1u);
  EXPECT_TRUE(empty.glyphs.empty());
}

TEST_F(TextLayoutTest, AtlasGrowsWithoutOverlappingGlyphs) {
  std::string text;
  for (char32_t c = 0x391; c < 0x3C9; ++c) {  // Greek
    // Packs a code point into two UTF-8 bytes: 0x391 becomes CE 91. This form holds only from 0x80
    // to 0x7FF, which covers both ranges. Each character occurs once, so no two placed glyphs
    // should share a spot in the atlas.
    text += static_cast<char>(0xC0 | (c >> 6));
    text += static_cast<char>(0x80 | (c & 0x3F));
  }
  for (char32_t c = 0x410; c < 0x44F; ++c) {  // Cyrillic
    text += static_cast<char>(0xC0 | (c >> 6));
    text += static_cast<char>(0x80 | (c & 0x3F));
  }
  // Held by reference so that growth during the layout shows through it, and asked for at 48, the
  // size laid out below.
  const GlyphAtlas& atlas = font_->atlas(48);
  int heightBefore = atlas.height;
  uint32_t versionBefore = atlas.version;
  TextLayout l = layout(text, 48, {});
  EXPECT_GT(atlas.height, heightBefore);
  EXPECT_GT(atlas.version, versionBefore);
  ASSERT_GT(l.glyphs.size(), 100u);
  for (size_t i = 0; i < l.glyphs.size(); ++i) {
    const PlacedGlyph& a = l.glyphs[i];
    ASSERT_LE(a.atlasX + a.width, atlas.width);
    ASSERT_LE(a.atlasY + a.height, atlas.height);
    for (size_t j = i + 1; j < l.glyphs.size(); ++j) {
      const PlacedGlyph& b = l.glyphs[j];
      // Boxes may touch: one ending at 10 and another starting at 10 count as separate.
      bool separate = a.atlasX + a.width <= b.atlasX || b.atlasX + b.width <= a.atlasX ||
                      a.atlasY + a.height <= b.atlasY || b.atlasY + b.height <= a.atlasY;
      ASSERT_TRUE(separate) << i << " overlaps " << j;
    }
  }
}

TEST(Utf8, DecodesValidSequencesAndReplacesMalformedOnes) {
  struct Case {
    std::string bytes;
    std::u32string expected;
  };
  const Case cases[] = {
      {"A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x90\xBE", U"A\u00E9\u20AC\U0001F43E"},
      {"\xC0\xAF", U"\uFFFD\uFFFD"},              // overlong '/'
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},    // surrogate
      {"\xE2\x82", U"\uFFFD\uFFFD"},              // truncated
      {"\x80z", U"\uFFFDz"},                       // stray continuation byte
  };
  for (const Case& c : cases) {
    std::u32string out;
    // The decoder moves pos itself, so the loop has no step of its own. Malformed input yields one
    // replacement per byte in these cases, as in the cut-off pair E2 82, which gives two.
    for (size_t pos = 0; pos < c.bytes.size();) out += decodeUtf8(c.bytes, pos);
    EXPECT_EQ(out, c.expected);
  }
}

TEST(Font, RejectsFilesThatAreNotFonts) {
  std::string error;
  EXPECT_EQ(Font::loadFile("/nonexistent.ttf", &error), nullptr);
  // The message has to name the path, so a failed load can be traced to its file.
  EXPECT_NE(error.find("/nonexistent.ttf"), std::string::npos);
  EXPECT_EQ(Font::fromMemory({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, &error), nullptr);
}

}  // namespace
}  // namespace wt
