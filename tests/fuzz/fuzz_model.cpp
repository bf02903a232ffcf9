// The model-file reader from arbitrary bytes (a damaged or hostile .glb or .gltf): it gives a
// model whose every index is in range, or refuses with one ModelError naming the file.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/model/ModelFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    auto model = wt::readModelBytes(bytes, "fuzz.glb");
    if (!model) std::abort();
    for (const auto& mesh : model->meshes) {
      for (const auto& surface : mesh.surfaces) {
        if (surface.mesh && !surface.mesh->valid()) std::abort();
      }
    }
  } catch (const wt::ModelError& e) {
    if (std::string_view(e.what()).find("fuzz.glb") == std::string_view::npos) std::abort();
  }
  return 0;
}
