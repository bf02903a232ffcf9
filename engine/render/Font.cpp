/*
 * Rasterises glyphs with stb_truetype into one growing atlas per pixel size and caches the
 * results. A request first finds or builds its Size, then looks the glyph up there and draws its
 * bitmap on a miss. Bitmaps are packed left to right on shelves, and the atlas doubles in height
 * when a shelf would run past its bottom. Metrics, kerning and atlas requests go through the same
 * Size, so they too can create one.
 */
#include "engine/render/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <unordered_map>

namespace wt {
namespace {

constexpr int kAtlasWidth = 512;
constexpr int kMaxAtlasHeight = 4096;
constexpr int kPadding = 1;  // keeps bilinear sampling from bleeding into the neighbour

int clampSize(int pixelSize) { return std::clamp(pixelSize, 4, 256); }

}  // namespace

struct Font::Impl {
  // One pixel size: its scale, the glyphs it has rasterised and the shelves they sit on.
  struct Size {
    float scale = 0.0f;
    FontMetrics metrics;
    GlyphAtlas atlas;
    std::array<Glyph, 128> ascii{};
    std::array<bool, 128> asciiLoaded{};
    std::unordered_map<char32_t, Glyph> others;
    int shelfX = kPadding, shelfY = kPadding, shelfHeight = 0;
  };

  // info points into these bytes, so they must stay unchanged for as long as it is used.
  std::vector<uint8_t> data;
  stbtt_fontinfo info{};
  int fallbackIndex = 0;
  // Held by pointer so that a reference to a Size survives a rehash of the map.
  std::unordered_map<int, std::unique_ptr<Size>> sizes;

  Size& size(int pixelSize) {
    // Clamping before the lookup makes sizes 1 and 4 share one entry.
    pixelSize = clampSize(pixelSize);
    auto it = sizes.find(pixelSize);
    if (it != sizes.end()) return *it->second;
    auto s = std::make_unique<Size>();
    s->scale = stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(pixelSize));
    int ascent, descent, lineGap;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    s->metrics.ascent = static_cast<float>(ascent) * s->scale;
    // Font units count upwards, so descent is normally negative: ascent 1900, descent -500 and gap
    // 0 give a line of 2400 units before scaling.
    s->metrics.descent = static_cast<float>(-descent) * s->scale;
    s->metrics.lineHeight = static_cast<float>(ascent - descent + lineGap) * s->scale;
    s->atlas.width = kAtlasWidth;
    s->atlas.height = pixelSize <= 24 ? 128 : 256;
    s->atlas.pixels.assign(static_cast<size_t>(s->atlas.width) * s->atlas.height, 0);
    // Taken before the move empties s; it still refers to the same heap object once the map owns
    // it.
    Size& result = *s;
    sizes.emplace(pixelSize, std::move(s));
    // Printable ASCII up front: nearly every text needs it, and one upload then covers it.
    for (char32_t c = 32; c < 127; ++c) glyph(result, c);
    return result;
  }

  const Glyph& glyph(Size& s, char32_t cp) {
    if (cp < 128) {
      if (!s.asciiLoaded[cp]) {
        s.ascii[cp] = rasterise(s, cp);
        s.asciiLoaded[cp] = true;
      }
      return s.ascii[cp];
    }
    // unordered_map keeps its elements in place through a rehash, so the returned reference stays
    // good.
    auto it = s.others.find(cp);
    if (it == s.others.end()) it = s.others.emplace(cp, rasterise(s, cp)).first;
    return it->second;
  }

  Glyph rasterise(Size& s, char32_t cp) {
    Glyph g;
    g.index = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
    // Index 0 means the font has no such glyph; control codes below 32 get no replacement.
    if (g.index == 0 && cp >= 32) g.index = fallbackIndex;
    int advance, bearing;
    stbtt_GetGlyphHMetrics(&info, g.index, &advance, &bearing);
    g.advance = static_cast<float>(advance) * s.scale;
    if (stbtt_IsGlyphEmpty(&info, g.index)) return g;
    int x0, y0, x1, y1;
    stbtt_GetGlyphBitmapBox(&info, g.index, s.scale, s.scale, &x0, &y0, &x1, &y1);
    int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0 || !reserve(s, w, h)) return g;  // no room: it advances but is not drawn
    GlyphAtlas& a = s.atlas;
    // Must follow reserve(), which may move the shelf position and reallocate the pixels.
    uint8_t* dst = a.pixels.data() + static_cast<size_t>(s.shelfY) * a.width + s.shelfX;
    stbtt_MakeGlyphBitmap(&info, dst, w, h, a.width, s.scale, s.scale, g.index);
    g.offsetX = x0;
    g.offsetY = y0;
    g.width = w;
    g.height = h;
    g.atlasX = s.shelfX;
    g.atlasY = s.shelfY;
    s.shelfX += w + kPadding;
    s.shelfHeight = std::max(s.shelfHeight, h);
    ++a.version;
    return g;
  }

  // Makes room for a w x h bitmap at (shelfX, shelfY), opening a new shelf or growing the atlas.
  static bool reserve(Size& s, int w, int h) {
    GlyphAtlas& a = s.atlas;
    // A bitmap needs padding on both sides, so in a 512-pixel atlas the widest that fits is 510.
    if (w + 2 * kPadding > a.width) return false;
    if (s.shelfX + w + kPadding > a.width) {
      s.shelfX = kPadding;
      s.shelfY += s.shelfHeight + kPadding;
      s.shelfHeight = 0;
    }
    // Only the height grows, so the row stride and the places of earlier glyphs hold. With shelfY
    // 120, h 20 and height 128, the needed 141 rows double the atlas to 256.
    while (s.shelfY + h + kPadding > a.height) {
      if (a.height * 2 > kMaxAtlasHeight) return false;
      a.height *= 2;
      a.pixels.resize(static_cast<size_t>(a.width) * a.height, 0);
    }
    return true;
  }
};

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Font::~Font() = default;

std::unique_ptr<Font> Font::loadFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open font " + path;
    return nullptr;
  }
  std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto font = fromMemory(std::move(data), error);
  // fromMemory() has already written the reason; this adds which font it was.
  if (!font && error) *error += " (" + path + ")";
  return font;
}

std::unique_ptr<Font> Font::fromMemory(std::vector<uint8_t> data, std::string* error) {
  auto impl = std::make_unique<Impl>();
  impl->data = std::move(data);
  // stb_truetype trusts its input; refuse anything without a plausible table directory.
  if (impl->data.size() < 12 || stbtt_GetNumberOfFonts(impl->data.data()) < 1) {
    if (error) *error = "not a TrueType font";
    return nullptr;
  }
  int offset = stbtt_GetFontOffsetForIndex(impl->data.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&impl->info, impl->data.data(), offset)) {
    if (error) *error = "not a TrueType font";
    return nullptr;
  }
  impl->fallbackIndex = stbtt_FindGlyphIndex(&impl->info, 0xFFFD);
  // If the font lacks '?' too, the fallback stays 0, the font's own missing-glyph shape.
  if (impl->fallbackIndex == 0) impl->fallbackIndex = stbtt_FindGlyphIndex(&impl->info, '?');
  return std::unique_ptr<Font>(new Font(std::move(impl)));
}

bool Font::hasGlyph(char32_t codepoint) const {
  return stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(codepoint)) != 0;
}

FontMetrics Font::metrics(int pixelSize) { return impl_->size(pixelSize).metrics; }

const Glyph& Font::glyph(int pixelSize, char32_t codepoint) {
  return impl_->glyph(impl_->size(pixelSize), codepoint);
}

float Font::kerning(int pixelSize, const Glyph& left, const Glyph& right) {
  return static_cast<float>(stbtt_GetGlyphKernAdvance(&impl_->info, left.index, right.index)) *
         impl_->size(pixelSize).scale;
}

const GlyphAtlas& Font::atlas(int pixelSize) { return impl_->size(pixelSize).atlas; }

}  // namespace wt
