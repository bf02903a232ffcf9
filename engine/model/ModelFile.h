#pragma once
// Reads glTF 2.0 model files (.glb, .gltf) into ModelData. Everything in the file is checked
// before it is used: a malformed or oversized file is refused with one ModelError line naming
// the file and the problem, never read out of bounds.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/model/ModelData.h"

namespace wt {

class ModelError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a model file may hold at most; larger files are refused rather than read.
struct ModelLimits {
  static constexpr size_t kFileBytes = 64u << 20;      ///< The file and each file it names.
  static constexpr size_t kNodes = 4096;
  static constexpr size_t kJoints = 256;               ///< Per skin.
  static constexpr size_t kVertices = 1u << 20;        ///< Per primitive.
  static constexpr size_t kIndices = 3u << 20;         ///< Per primitive.
  static constexpr int kTextureSide = 2048;            ///< Pixels, each way.
  static constexpr size_t kPictureBytes = 128u << 20;  ///< All decoded pictures together.
  static constexpr size_t kKeys = 1u << 20;            ///< All animation keys together.
};

// True for the content paths this reader takes (".glb", ".gltf").
bool isModelFilePath(std::string_view path);

// Reads the model at `file`; `source` names it in messages (its content path). A .gltf may name
// buffers and pictures beside it in its own folder, nowhere else.
std::shared_ptr<const ModelData> readModelFile(const std::filesystem::path& file, const std::string& source);
// The same for a model already in memory (.glb or .gltf bytes); it may name no other files.
std::shared_ptr<const ModelData> readModelBytes(std::string_view bytes, const std::string& source);

}  // namespace wt
