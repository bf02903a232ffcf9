#pragma once
// A terrain's height map: a grid of heights from 0 (lowest) to 1 (highest) read from a content
// file, loaded once and shared. Two formats:
//   a grayscale PNG (8 or 16 bits per sample): pixel (x, y) is the sample of column x, row y, with
//     the picture's top edge at the terrain's -Z (north) side, as seen from above;
//   a JSON file {"columns": C, "rows": R, "heights": [C * R numbers, row by row along +Z]}.
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Fields.h"

namespace wt {

class Content;

struct HeightMap {
  std::string path;  ///< content path
  int columns = 0;   ///< samples along X. [>= 2]
  int rows = 0;      ///< samples along Z. [>= 2]
  std::vector<float> samples;  ///< columns * rows values, row-major: samples[row * columns + column]
};

using HeightMapRef = std::shared_ptr<const HeightMap>;

// Loads (once) the map at a content path. Throws std::runtime_error naming the file when it is
// missing, unreadable or malformed.
HeightMapRef loadHeightMap(Content& content, const std::string& path);

template <>
struct FieldCodec<HeightMapRef> {
  static constexpr const char* kType = "heightmap";
  static void read(const nlohmann::json& j, HeightMapRef& v, const LoadContext& ctx);
  static nlohmann::json write(const HeightMapRef& v) { return v ? nlohmann::json(v->path) : nlohmann::json(nullptr); }
};

}  // namespace wt
