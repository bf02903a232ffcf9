#include "engine/ui/UiResources.h"

#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "engine/render/Renderer.h"

namespace wt {

UiResources::UiResources(Log& log) : log_(log) {}

UiResources::~UiResources() = default;  // the GL context is gone by now: textures go with it

void UiResources::setRenderer(Renderer* renderer) {
  if (renderer == renderer_) return;
  textures_.clear();  // handles belong to the renderer that made them
  renderer_ = renderer;
}

Font* UiResources::font(bool bold) {
  const int i = bold ? 1 : 0;
  if (!fonts_[i] && !fontFailed_[i]) {
    std::string error;
    fonts_[i] = Font::loadFile(bold ? kBoldFont : kRegularFont, &error);
    if (!fonts_[i]) {
      fontFailed_[i] = true;
      log_.error("UI font " + std::string(bold ? kBoldFont : kRegularFont) + " unavailable: " + error);
    }
  }
  return fonts_[i].get();
}

TextureHandle UiResources::texture(const SpriteRef& sprite) {
  if (!sprite || !renderer_) return {};
  auto it = textures_.find(sprite->id);
  if (it != textures_.end()) return it->second.texture;
  TextureOptions options;
  options.repeat = false;  // a map window or an icon's edge must not wrap around
  TextureHandle t = sprite->restorePixels()
                        ? renderer_->uploadTexture(sprite->width, sprite->height, sprite->rgba.data(), options)
                        : TextureHandle{};
  // The driver keeps its own copy; a content picture keeps only its file.
  sprite->releasePixels();
  textures_[sprite->id] = {sprite, t};
  return t;
}

void UiResources::releaseUnused() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.sprite.expired()) {
      if (renderer_ && it->second.texture) renderer_->releaseTexture(it->second.texture);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace wt
