/*
 * Turns one rectangle of water into three forms: a solid box for physics, two triangles for
 * navigation and a grid for drawing. Box and triangles take the object's scale into their sizes,
 * while the grid stays unscaled because the world matrix scales it. The grid is built once, from
 * the terrain and position of that moment.
 */
#include "engine/world/WaterSurface.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/render/Primitives.h"
#include "engine/world/Terrain.h"

namespace wt {

void WaterSurface::describe(Fields& f) {
  f.field("size", &WaterSurface::size)
      .field("thickness", &WaterSurface::thickness)
      .field("color", &WaterSurface::color)
      .field("openDepth", &WaterSurface::openDepth);
}

bool WaterSurface::buildShape(ShapeDesc& shape, glm::vec3& offset) const {
  const glm::vec3 s = glm::abs(object().lossyScale());
  // Thickness ignores the object's scale. The default 0.2 gives a half height of 0.1, and the
  // offset of -0.1 below puts the top exactly at the object's height.
  shape = ShapeDesc::box({0.5f * size.x * s.x, 0.5f * thickness, 0.5f * size.y * s.z});
  offset = glm::vec3(0.f, -0.5f * thickness, 0.f);
  return true;
}

void WaterSurface::addNavGeometry(NavBuildInput& in) const {
  const SceneObject& o = object();
  const glm::vec3 s = glm::abs(o.lossyScale());
  const float hx = 0.5f * size.x * s.x, hz = 0.5f * size.y * s.z;
  const glm::vec3 p = o.position();
  const glm::quat r = o.rotation();
  const uint32_t w = uint32_t(in.vertices.size());
  for (const glm::vec2 corner : {glm::vec2(-hx, -hz), glm::vec2(hx, -hz), glm::vec2(-hx, hz), glm::vec2(hx, hz)}) {
    glm::vec3 v = p + r * glm::vec3(corner.x, 0.f, corner.y);
    v.y = p.y;  // a tilted object still has a level surface
    in.vertices.push_back(v);
  }
  // This winding makes both triangles face up, and each one needs its own area entry.
  in.indices.insert(in.indices.end(), {w, w + 2, w + 1, w + 1, w + 2, w + 3});
  in.triangleAreas.insert(in.triangleAreas.end(), {NavArea::Water, NavArea::Water});
}

std::shared_ptr<const MeshData> WaterSurface::renderMesh() const {
  if (!mesh_) {
    // Vertices about a unit apart: enough for the waves to move and for the shoreline, where the
    // depth passes zero between two of them, to follow the ground.
    const int cells = std::clamp(int(std::max(size.x, size.y)), 1, 160);
    auto mesh = std::make_shared<MeshData>(primitives::plane(size.x, size.y, cells));
    const Terrain* ground = Terrain::find(runtime());
    const glm::mat4& world = object().worldMatrix();
    const float surface = object().position().y;
    for (size_t i = 0; i < mesh->positions.size(); ++i) {
      const glm::vec3 p = glm::vec3(world * glm::vec4(mesh->positions[i], 1.f));
      const bool over = ground && ground->contains(p.x, p.z);
      // Surface at 2 over ground at 0.5 stores a depth of 1.5; over ground at 3 it stores -1.
      mesh->uvs[i] = glm::vec2(over ? surface - ground->heightAt(p.x, p.z) : openDepth, -1.f);
    }
    mesh_ = std::move(mesh);
  }
  return mesh_;
}

}  // namespace wt
