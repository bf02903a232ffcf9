/*
 * Makes sprites from encoded pictures or raw pixels and connects them to content files and scene
 * fields. Each sprite is built by makeSprite(), which checks the buffer and gives out the id;
 * decodeSprite() puts stb_image in front of it. The reader from spriteReader() serves both loading
 * and preloading, and keeps the file's bytes so that releasePixels() can drop the pixels and
 * restorePixels() can decode them again.
 */
#include "engine/ui/Sprite.h"

#include <atomic>
#include <fstream>
#include <functional>
#include <iterator>
#include <string_view>

#include <stb_image.h>

#include "engine/render/ImageData.h"
#include "engine/scene/Content.h"

namespace wt {

namespace {
uint64_t nextSpriteId() {
  // Atomic because preloading makes sprites on the worker thread too. Counting starts at 1, so 0
  // stays the id of a Sprite that makeSprite() did not fill.
  static std::atomic<uint64_t> next{1};
  return next++;
}

std::shared_ptr<Sprite> makeSprite(int width, int height, std::vector<uint8_t> rgba) {
  // The cast makes the whole product a size_t, as fromPixels() puts no upper limit on the sides. A
  // 2 x 2 picture must bring exactly 16 bytes.
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) return nullptr;
  auto s = std::make_shared<Sprite>();
  s->width = width;
  s->height = height;
  s->rgba = std::move(rgba);
  s->id = nextSpriteId();
  return s;
}

std::shared_ptr<Sprite> decodeSprite(const uint8_t* data, size_t size, std::string* error) {
  auto fail = [&](const std::string& why) -> std::shared_ptr<Sprite> {
    if (error) *error = why;
    return nullptr;
  };
  if (!data || size == 0) return fail("no picture data");
  // stb_image takes the length as an int.
  if (size > static_cast<size_t>(INT32_MAX)) return fail("picture data too large");
  const int length = static_cast<int>(size);
  int w = 0, h = 0, channels = 0;
  // The header first: a huge declared size must not make the decoder allocate for it.
  if (!stbi_info_from_memory(data, length, &w, &h, &channels)) return fail("not a picture");
  if (w <= 0 || h <= 0 || w > Sprite::kMaxSide || h > Sprite::kMaxSide) {
    return fail("picture of " + std::to_string(w) + "x" + std::to_string(h) + " pixels is too large");
  }
  // The 4 asks for RGBA whatever the file holds; channels still reports the file's own count and
  // must not be used for the buffer's size.
  uint8_t* pixels = stbi_load_from_memory(data, length, &w, &h, &channels, 4);
  if (!pixels) return fail(std::string("cannot decode the picture: ") + stbi_failure_reason());
  std::vector<uint8_t> rgba(pixels, pixels + static_cast<size_t>(w) * h * 4);
  stbi_image_free(pixels);
  return makeSprite(w, h, std::move(rgba));
}

}  // namespace

std::shared_ptr<const Sprite> Sprite::decode(const uint8_t* data, size_t size, std::string* error) {
  return decodeSprite(data, size, error);
}

std::shared_ptr<const Sprite> Sprite::fromPixels(int width, int height, std::vector<uint8_t> rgba) {
  return makeSprite(width, height, std::move(rgba));
}

void Sprite::releasePixels() const {
  // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
  // Without the file's bytes the pixels stay, as nothing could rebuild them.
  if (file) std::vector<uint8_t>().swap(rgba);
}

bool Sprite::restorePixels() const {
  // The test for empty matters for a sprite with no size: its 0 bytes match 0 x 0 but are not
  // pixels.
  if (rgba.size() == static_cast<size_t>(width) * height * 4 && !rgba.empty()) return true;
  return file && redecodePicture(*file, width, height, rgba);
}

namespace {

std::function<SpriteRef(const std::filesystem::path&)> spriteReader(const std::string& path) {
  // The path is captured by value because a preload may run the reader after the caller's string
  // is gone.
  return [path](const std::filesystem::path& file) -> SpriteRef {
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto sprite = decodeSprite(bytes.data(), bytes.size(), nullptr);
    if (sprite) {
      sprite->path = path;
      // The bytes are moved only after decoding has read them, and only for a picture that
      // decoded.
      sprite->file = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
    }
    return sprite;
  };
}

// Case matters: a name ending in ".PNG" is not preloaded, though loadSprite() can still read it
// when asked.
bool isPicturePath(std::string_view path) {
  return path.ends_with(".png") || path.ends_with(".jpg") || path.ends_with(".jpeg");
}

}  // namespace

SpriteRef loadSprite(Content& content, const std::string& path) { return content.get<Sprite>(path, spriteReader(path)); }

void preloadSpritesOf(Content& content, const std::string& file) {
  content.forEachNamedText(file, [&content](const std::string& text) {
    // Only the screens' own folders: other pictures a scene names (height maps) are read as
    // something else, and a sprite made of them would only take memory.
    const bool screenPicture = text.starts_with("ui/") || text.starts_with("pictures/");
    if (screenPicture && isPicturePath(text) && Content::isValidPath(text)) {
      content.preload<Sprite>(text, spriteReader(text));
    }
  });
}

void FieldCodec<SpriteRef>::read(const nlohmann::json& j, SpriteRef& v, const LoadContext& ctx) {
  if (j.is_null()) {
    v = nullptr;
    return;
  }
  if (!j.is_string()) ctx.fail("expected a picture path");
  const std::string path = j.get<std::string>();
  // Checked apart from loading, since loadSprite() gives nullptr both for a missing file and for
  // an unreadable one.
  if (!ctx.content().exists(path)) ctx.fail("no such picture \"" + path + "\"");
  v = loadSprite(ctx.content(), path);
  if (!v) ctx.fail("\"" + path + "\" is not a readable picture");
}

nlohmann::json FieldCodec<SpriteRef>::write(const SpriteRef& v) {
  if (!v) return nullptr;
  if (!v->path.empty()) return v->path;
  // A description such as "64x64 picture made at run time", not a path that could be loaded again.
  return std::to_string(v->width) + "x" + std::to_string(v->height) + " picture made at run time";
}

}  // namespace wt
