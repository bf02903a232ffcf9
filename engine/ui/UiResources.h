#pragma once
// What drawing the UI needs besides the 2D canvas: the UI fonts (DejaVu Sans, regular and
// bold, read on first use) and the GPU copies of sprites, uploaded the first time a sprite
// is drawn and released once nothing holds the sprite any more.
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/RenderTypes.h"
#include "engine/ui/Sprite.h"

namespace wt {

class Font;
class Log;
class Renderer;

class UiResources {
 public:
  explicit UiResources(Log& log);
  ~UiResources();

  // The renderer sprites are uploaded to; null draws sprites as their plain colour.
  void setRenderer(Renderer* renderer);

  // nullptr if the font file cannot be read (reported once).
  Font* font(bool bold);
  // The sprite's texture, uploaded now if it is new; "none" without a sprite or a renderer.
  TextureHandle texture(const SpriteRef& sprite);
  // Releases the textures of sprites that no one holds any more (after a scene change).
  void releaseUnused();

  static constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

 private:
  struct Uploaded {
    std::weak_ptr<const Sprite> sprite;
    TextureHandle texture;
  };
  Log& log_;
  Renderer* renderer_ = nullptr;
  std::unique_ptr<Font> fonts_[2];
  bool fontFailed_[2] = {false, false};
  std::unordered_map<uint64_t, Uploaded> textures_;
};

}  // namespace wt
