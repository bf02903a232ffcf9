#pragma once
// A TrueType font with one glyph atlas per pixel size; glyphs are rasterised into the atlas the
// first time a text asks for them. CPU only: the 2D canvas uploads the atlases it draws from.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace wt {

struct Glyph {
  float advance = 0.0f;  ///< Pen advance, pixels.
  int offsetX = 0;       ///< Bitmap left edge relative to the pen, pixels.
  int offsetY = 0;       ///< Bitmap top edge relative to the baseline, pixels, +y down.
  int width = 0;         ///< Bitmap size, pixels; 0 for blanks such as the space.
  int height = 0;
  int atlasX = 0;        ///< Bitmap top-left in the atlas, pixels. (The atlas may grow taller
  int atlasY = 0;        ///< later, so normalise against its size at drawing time.)
  int index = 0;         ///< The font's glyph index (for kerning).
};

// One channel of coverage, row-major, top row first.
struct GlyphAtlas {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
  uint32_t version = 0;  ///< Bumped whenever pixels change, so uploads happen only then.
};

struct FontMetrics {
  float ascent = 0.0f;      ///< Baseline to the top of the tallest glyphs, pixels.
  float descent = 0.0f;     ///< Baseline to the bottom of the lowest glyphs, pixels (positive).
  float lineHeight = 0.0f;  ///< Baseline to baseline, pixels.
};

class Font {
 public:
  static std::unique_ptr<Font> loadFile(const std::string& path, std::string* error = nullptr);
  static std::unique_ptr<Font> fromMemory(std::vector<uint8_t> data, std::string* error = nullptr);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  bool hasGlyph(char32_t codepoint) const;
  // Pixel sizes are the em size, clamped to 4..256.
  FontMetrics metrics(int pixelSize);
  // A code point the font lacks is drawn as U+FFFD (or '?'). The reference stays valid for the
  // font's lifetime.
  const Glyph& glyph(int pixelSize, char32_t codepoint);
  float kerning(int pixelSize, const Glyph& left, const Glyph& right);
  const GlyphAtlas& atlas(int pixelSize);

 private:
  struct Impl;
  explicit Font(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace wt
