#pragma once
// A picture for the UI: decoded RGBA pixels from a content PNG or from bytes fetched at run
// time (a downloaded icon). The UI uploads it to the GPU the first time it is drawn; a content
// picture then keeps only its file on the CPU.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Fields.h"

namespace wt {

class Content;

struct Sprite {
  std::string path;           ///< Content path; empty for pictures made at run time.
  int width = 0;              ///< Pixels.
  int height = 0;             ///< Pixels.
  mutable std::vector<uint8_t> rgba;  ///< width * height * 4 bytes, top row first; empty while released.
  uint64_t id = 0;            ///< Unique per sprite made: what the GPU copy is cached under.
  // For a content picture: the file's bytes. Once the sprite is on the GPU its pixels go
  // (releasePixels) and come back from these for another upload (restorePixels); the picture
  // itself never changes, so a shared const sprite may do both. Main thread only.
  std::shared_ptr<const std::vector<uint8_t>> file;
  void releasePixels() const;
  bool restorePixels() const;  ///< false if the pixels are gone for good

  static constexpr int kMaxSide = 4096;  ///< Larger pictures are refused. [pixels]

  // PNG, JPEG, ... as stb_image reads them. nullptr (and `error`) for data that is not a
  // picture or is larger than kMaxSide on a side; never reads beyond `size` bytes.
  static std::shared_ptr<const Sprite> decode(const uint8_t* data, size_t size, std::string* error = nullptr);
  static std::shared_ptr<const Sprite> fromPixels(int width, int height, std::vector<uint8_t> rgba);
};

using SpriteRef = std::shared_ptr<const Sprite>;

// Loads (once) the picture at a content path; nullptr if missing or unreadable.
SpriteRef loadSprite(Content& content, const std::string& path);
// Starts decoding, on the content's worker thread, the screens' pictures (under "ui/" and
// "pictures/") that the scene or template file at `file` names, itself or through its
// templates, as preloadModelsOf does for models.
void preloadSpritesOf(Content& content, const std::string& file);

template <>
struct FieldCodec<SpriteRef> {
  static constexpr const char* kType = "sprite";
  static void read(const nlohmann::json& j, SpriteRef& v, const LoadContext& ctx);
  static nlohmann::json write(const SpriteRef& v);
};

}  // namespace wt
