/*
 * Converts box, capsule and sphere volumes from object units into two scaled forms: a shape
 * description with its offset for physics, and an obstacle for navigation. Both read the object's
 * scale afresh on each call and use the same size formulas, so the two agree while the scale stays
 * the same.
 */
#include "engine/physics/ShapeVolumes.h"

#include <algorithm>

#include "engine/core/SceneObject.h"

namespace wt {

namespace {

// Horizontal and vertical stretch of a round shape under the object's scale.
float roundScale(const glm::vec3& s) { return std::max(std::abs(s.x), std::abs(s.z)); }
// A sphere cannot stretch into an ellipsoid, so the largest axis decides: scale (1, 3, 2) gives 3.
float maxScale(const glm::vec3& s) { return std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)}); }

}  // namespace

void BoxVolume::describe(Fields& f) {
  describeCommon<BoxVolume>(f);
  f.field("size", &BoxVolume::size);
}

bool BoxVolume::buildShape(ShapeDesc& shape, glm::vec3& offset) const {
  const glm::vec3 s = glm::abs(object().lossyScale());
  shape = ShapeDesc::box(0.5f * size * s);
  offset = center * s;
  return true;
}

bool BoxVolume::navObstacle(NavObstacle& out) const {
  const glm::vec3 s = glm::abs(object().lossyScale()) * size;
  // The obstacle is placed by its base, so the centre is lowered by half the scaled height.
  out = NavObstacle::box(worldCenter() - glm::vec3(0.f, 0.5f * s.y, 0.f), 0.5f * glm::vec2(s.x, s.z), s.y,
                         worldYaw());
  return true;
}

void CapsuleVolume::describe(Fields& f) {
  describeCommon<CapsuleVolume>(f);
  f.field("radius", &CapsuleVolume::radius).field("height", &CapsuleVolume::height);
}

bool CapsuleVolume::buildShape(ShapeDesc& shape, glm::vec3& offset) const {
  const glm::vec3 s = glm::abs(object().lossyScale());
  const float r = radius * roundScale(s);
  // Width and height scale separately, so a wide scale could break the limit of two radii, on
  // which the shape builder throws. Radius 0.5 and height 2 at scale (3, 1, 1) give r = 1.5 and a
  // height raised to 3.
  shape = ShapeDesc::capsule(r, std::max(height * s.y, 2.f * r));
  offset = center * s;
  return true;
}

bool CapsuleVolume::navObstacle(NavObstacle& out) const {
  const glm::vec3 s = glm::abs(object().lossyScale());
  const float r = radius * roundScale(s);
  const float h = std::max(height * s.y, 2.f * r);
  out = NavObstacle::cylinder(worldCenter() - glm::vec3(0.f, 0.5f * h, 0.f), r, h);
  return true;
}

void SphereVolume::describe(Fields& f) {
  describeCommon<SphereVolume>(f);
  f.field("radius", &SphereVolume::radius);
}

bool SphereVolume::buildShape(ShapeDesc& shape, glm::vec3& offset) const {
  const glm::vec3 s = glm::abs(object().lossyScale());
  shape = ShapeDesc::sphere(radius * maxScale(s));
  offset = center * s;
  return true;
}

bool SphereVolume::navObstacle(NavObstacle& out) const {
  const float r = radius * maxScale(glm::abs(object().lossyScale()));
  out = NavObstacle::cylinder(worldCenter() - glm::vec3(0.f, r, 0.f), r, 2.f * r);
  return true;
}

}  // namespace wt
