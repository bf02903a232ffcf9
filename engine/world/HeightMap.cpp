/*
 * Reads height map files into shared grids that cannot be changed afterwards, and lets scene
 * fields name them by path. loadHeightMap() chooses the reader by the path's ending and hands it
 * to Content as the loading callback. Both readers throw on bad input, and the field codec turns
 * those exceptions into failures of its LoadContext.
 */
#include "engine/world/HeightMap.h"

#include <stb_image.h>

#include <fstream>
#include <stdexcept>

#include "engine/scene/Content.h"

namespace wt {

namespace {

constexpr long long kMaxSide = 65536;  // samples

std::shared_ptr<const HeightMap> readPng(const std::filesystem::path& file, const std::string& path) {
  int w = 0, h = 0, channels = 0;
  stbi_us* pixels = stbi_load_16(file.string().c_str(), &w, &h, &channels, 1);
  if (!pixels) throw std::runtime_error(path + ": not a readable PNG height map (" + stbi_failure_reason() + ")");
  auto map = std::make_shared<HeightMap>();
  map->path = path;
  map->columns = w;
  map->rows = h;
  map->samples.resize(size_t(w) * size_t(h));
  // stb_image widens 8-bit pictures to 16 bits, so white is 65535 and becomes 1 in either depth.
  for (size_t i = 0; i < map->samples.size(); ++i) map->samples[i] = float(pixels[i]) / 65535.f;
  stbi_image_free(pixels);
  return map;
}

std::shared_ptr<const HeightMap> readJson(const std::filesystem::path& file, const std::string& path) {
  std::ifstream in(file);
  // With exceptions off, a parse error gives a discarded value, tested below, so the message can
  // name the content path.
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  auto fail = [&](const std::string& why) -> std::shared_ptr<const HeightMap> {
    throw std::runtime_error(path + ": " + why);
  };
  if (j.is_discarded()) return fail("not valid JSON");
  if (!j.is_object() || !j.contains("columns") || !j.contains("rows") || !j.contains("heights"))
    return fail("a height map needs \"columns\", \"rows\" and \"heights\"");
  if (!j["columns"].is_number_integer() || !j["rows"].is_number_integer() || !j["heights"].is_array())
    return fail("\"columns\" and \"rows\" must be whole numbers and \"heights\" an array");
  const long long columns = j["columns"].get<long long>(), rows = j["rows"].get<long long>();
  if (columns < 2 || rows < 2) return fail("a height map needs at least 2 x 2 samples");
  // Checked while still long long, so the casts to int below cannot cut a huge number down to a
  // plausible one.
  if (columns > kMaxSide || rows > kMaxSide) return fail("a height map has at most 65536 samples on a side");
  auto map = std::make_shared<HeightMap>();
  map->path = path;
  map->columns = static_cast<int>(columns);
  map->rows = static_cast<int>(rows);
  const auto& heights = j["heights"];
  // Multiplied as size_t: two sides of 65536 give 2^32 samples, too many for an int.
  if (heights.size() != size_t(map->columns) * size_t(map->rows))
    return fail("\"heights\" must hold columns x rows = " + std::to_string(size_t(map->columns) * size_t(map->rows)) +
                " numbers");
  map->samples.reserve(heights.size());
  for (const auto& v : heights) {
    if (!v.is_number()) return fail("\"heights\" must hold numbers only");
    map->samples.push_back(v.get<float>());
  }
  return map;
}

}  // namespace

HeightMapRef loadHeightMap(Content& content, const std::string& path) {
  // The match is case-sensitive, and every other ending goes to the picture reader.
  const bool json = path.size() > 5 && path.compare(path.size() - 5, 5, ".json") == 0;
  auto map = content.get<HeightMap>(path, [&](const std::filesystem::path& file) {
    return json ? readJson(file, path) : readPng(file, path);
  });
  if (!map) throw std::runtime_error(path + ": no such height map");
  // readPng() accepts a picture one pixel wide, but Terrain divides its size by columns - 1, which
  // would then be zero.
  if (map->columns < 2 || map->rows < 2) throw std::runtime_error(path + ": a height map needs at least 2 x 2 samples");
  return map;
}

void FieldCodec<HeightMapRef>::read(const nlohmann::json& j, HeightMapRef& v, const LoadContext& ctx) {
  // Null is a valid value and means no map, for which Terrain builds a flat field.
  if (j.is_null()) {
    v = nullptr;
    return;
  }
  if (!j.is_string()) ctx.fail("expected a height map path");
  const std::string path = j.get<std::string>();
  if (!Content::isValidPath(path)) ctx.fail("invalid content path \"" + path + "\"");
  try {
    v = loadHeightMap(ctx.content(), path);
  } catch (const std::exception& e) {
    ctx.fail(e.what());
  }
}

}  // namespace wt
