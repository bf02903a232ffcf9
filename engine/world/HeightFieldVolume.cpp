/*
 * Gives the physics shape the grid of the Terrain on the same object, and reports no shape when
 * that Terrain is absent or its field is not valid.
 */
#include "engine/world/HeightFieldVolume.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/world/Terrain.h"

namespace wt {

void HeightFieldVolume::describe(Fields& f) { f.field("isTrigger", &HeightFieldVolume::isTrigger); }

bool HeightFieldVolume::buildShape(ShapeDesc& shape, glm::vec3& offset) const {
  const Terrain* terrain = object().get<Terrain>();
  if (!terrain) {
    const std::string text = "physics: object \"" + object().path() + "\": a HeightFieldVolume needs a Terrain beside it";
    runtime().log().once(LogLevel::Error, text, text);
    return false;
  }
  const HeightField& f = terrain->field();
  if (!f.valid()) return false;
  HeightFieldDesc desc;
  desc.columns = f.columns;
  desc.rows = f.rows;
  desc.cellSize = f.cellSize;
  desc.heights = f.heights;
  // The origin already places the grid's corner relative to the object, so the offset below stays
  // zero.
  desc.origin = glm::vec3(f.originX, 0.f, f.originZ);
  shape = ShapeDesc::heights(std::move(desc));
  offset = glm::vec3(0.f);
  return true;
}

}  // namespace wt
