/*
 * Finds a model's meshes by name or number and adds up its triangles.
 */
#include "engine/model/ModelData.h"

#include <charconv>

namespace wt {

int ModelData::findMesh(std::string_view name) const {
  for (size_t i = 0; i < meshes.size(); ++i) {
    if (meshes[i].name == name) return static_cast<int>(i);
  }
  // Reached only when no name matched, so a mesh named "2" hides index 2. The whole text must be
  // the number: "2a" gives -1.
  int index = -1;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), index);
  if (error != std::errc() || end != name.data() + name.size()) return -1;
  return index >= 0 && static_cast<size_t>(index) < meshes.size() ? index : -1;
}

size_t ModelData::triangleCount() const {
  size_t n = 0;
  for (const auto& mesh : meshes) {
    for (const auto& surface : mesh.surfaces) n += surface.mesh->triangleCount();
  }
  return n;
}

}  // namespace wt
