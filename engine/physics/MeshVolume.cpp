/*
 * Gathers the triangles of the meshes on an object and below it into one list, expressed in the
 * frame of the object's body. Both results come from the same collect() pass: buildShape() hands
 * the triangles over as a collision shape, while navObstacle() keeps only their bounds. Nothing is
 * cached, so each call walks the hierarchy afresh.
 */
#include "engine/physics/MeshVolume.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"

namespace wt {

void MeshVolume::describe(Fields& f) {
  f.field("isTrigger", &MeshVolume::isTrigger)
      .field("walkable", &MeshVolume::walkable)
      .field("includeChildren", &MeshVolume::includeChildren);
}

void MeshVolume::collect(std::vector<glm::vec3>& vertices, std::vector<uint32_t>& indices) const {
  const SceneObject& self = object();
  // Scale is left out of this frame because a body has only a position and a rotation, so it ends
  // up in the vertices: at scale 2, x = 1 becomes x = 2.
  const glm::mat4 bodyFrame = glm::translate(glm::mat4(1.f), self.position()) * glm::mat4_cast(self.rotation());
  const glm::mat4 toBody = glm::inverse(bodyFrame);
  std::vector<const SceneObject*> stack{&self};
  while (!stack.empty()) {
    const SceneObject* o = stack.back();
    stack.pop_back();
    if (const auto* mesh = o->get<MeshRenderer>()) {
      const std::shared_ptr<const MeshData> data = mesh->meshData();
      const glm::mat4 m = toBody * o->worldMatrix();
      // Each mesh numbers its vertices from 0. After a part with 24 vertices, index 0 of the next
      // part becomes 24.
      const uint32_t base = uint32_t(vertices.size());
      for (const glm::vec3& p : data->positions) vertices.push_back(glm::vec3(m * glm::vec4(p, 1.f)));
      for (uint32_t i : data->indices) indices.push_back(base + i);
    }
    if (includeChildren || o == &self) {
      for (const SceneObject* c : o->children()) {
        if (c->alive()) stack.push_back(c);
      }
    }
  }
}

bool MeshVolume::buildShape(ShapeDesc& shape, glm::vec3& offset) const {
  std::vector<glm::vec3> vertices;
  std::vector<uint32_t> indices;
  collect(vertices, indices);
  if (indices.empty()) return false;
  shape = ShapeDesc::triangleMesh(std::move(vertices), std::move(indices));
  offset = glm::vec3(0.f);
  return true;
}

bool MeshVolume::navObstacle(NavObstacle& out) const {
  std::vector<glm::vec3> vertices;
  std::vector<uint32_t> indices;
  collect(vertices, indices);
  if (vertices.empty()) return false;
  glm::vec3 lo = vertices[0], hi = vertices[0];
  for (const glm::vec3& v : vertices) {
    lo = glm::min(lo, v);
    hi = glm::max(hi, v);
  }
  const SceneObject& self = object();
  const glm::vec3 mid = 0.5f * (lo + hi);
  // The box is anchored at the middle of its bottom: for an unrotated object, bounds of y -1 to 3
  // put the base 1 below it, with height 4.
  const glm::vec3 base = self.position() + self.rotation() * glm::vec3(mid.x, lo.y, mid.z);
  // A flat mesh has no extent along one axis; the floor of 0.01 keeps the box from collapsing.
  const glm::vec2 half = glm::max(0.5f * glm::vec2(hi.x - lo.x, hi.z - lo.z), glm::vec2(0.01f));
  out = NavObstacle::box(base, half, std::max(hi.y - lo.y, 0.01f), worldYaw());
  return true;
}

}  // namespace wt
