/*
 * Turns a plain shape description into a Bullet collision shape, throwing on sizes out of their
 * limits before Bullet sees them. The static makers only fill in a description; buildShape checks
 * it and picks the construction for its kind. Bullet keeps bare pointers to mesh and height data,
 * so those numbers are first copied into vectors of the result, which must live as long as the
 * shape. Moving the result is fine, since a moved vector keeps its heap buffer.
 */
#include "engine/physics/ShapeBuilderInternal.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace wt {

namespace {

void require(bool ok, const char* what) {
  if (!ok) throw std::invalid_argument(std::string("physics shape: ") + what);
}

void buildMesh(const ShapeDesc& desc, BuiltShape& out) {
  require(!desc.vertices.empty() && !desc.indices.empty() && desc.indices.size() % 3 == 0,
          "a triangle mesh needs vertices and three indices per triangle");
  out.vertices.reserve(desc.vertices.size() * 3);
  for (const glm::vec3& v : desc.vertices) out.vertices.insert(out.vertices.end(), {v.x, v.y, v.z});
  out.indices.reserve(desc.indices.size());
  for (uint32_t i : desc.indices) {
    // Bullet does not check indices itself, so one past the end would make it read outside the
    // vertex array. With 4 vertices the highest index allowed is 3.
    require(i < desc.vertices.size(), "a triangle mesh index is out of range");
    out.indices.push_back(int(i));
  }
  // Both vectors must be complete by now: growing one later could move its buffer and leave Bullet
  // with a dangling pointer. The strides are in bytes.
  out.mesh = std::make_unique<btTriangleIndexVertexArray>(
      int(out.indices.size() / 3), out.indices.data(), int(3 * sizeof(int)), int(desc.vertices.size()),
      out.vertices.data(), int(3 * sizeof(float)));
  out.shape = std::make_unique<btBvhTriangleMeshShape>(out.mesh.get(), true);
  out.concave = true;
}

void buildHeightField(const HeightFieldDesc& hf, BuiltShape& out) {
  require(hf.columns >= 2 && hf.rows >= 2, "a height field needs at least 2 x 2 samples");
  require(hf.cellSize > 0.f, "a height field needs a positive cell size");
  // Widening before the multiplication keeps a large grid from overflowing int. A match also means
  // at least 4 samples, so the minimum and maximum below exist.
  require(hf.heights.size() == size_t(hf.columns) * size_t(hf.rows),
          "a height field needs columns * rows heights");
  require(std::all_of(hf.heights.begin(), hf.heights.end(), [](float h) { return std::isfinite(h); }),
          "a height field needs finite heights");
  out.heights = hf.heights;
  const auto [lo, hi] = std::minmax_element(out.heights.begin(), out.heights.end());
  // A flat field still needs some thickness for its bounds.
  const float minH = *lo, maxH = std::max(*hi, *lo + 1e-3f);
  auto field = std::make_unique<btHeightfieldTerrainShape>(hf.columns, hf.rows, out.heights.data(), minH,
                                                           maxH, 1, false);
  // Bullet's grid has a spacing of one unit, so X and Z are stretched to cellSize; Y stays 1
  // because the heights are already in metres.
  field->setLocalScaling(btVector3(hf.cellSize, 1.f, hf.cellSize));
  field->buildAccelerator();
  // Five columns 2 m apart from origin.x = 10 give 10 + 0.5 * 4 * 2 = 14. Y must use the same minH
  // and maxH that Bullet was given, or the terrain would sit too high or too low.
  out.centre = btVector3(hf.origin.x + 0.5f * float(hf.columns - 1) * hf.cellSize,
                         hf.origin.y + 0.5f * (minH + maxH),
                         hf.origin.z + 0.5f * float(hf.rows - 1) * hf.cellSize);
  out.shape = std::move(field);
  out.concave = true;
}

}  // namespace

ShapeDesc ShapeDesc::box(glm::vec3 halfExtents) {
  ShapeDesc d;
  d.kind = ShapeKind::Box;
  d.halfExtents = halfExtents;
  return d;
}

ShapeDesc ShapeDesc::sphere(float radius) {
  ShapeDesc d;
  d.kind = ShapeKind::Sphere;
  d.radius = radius;
  return d;
}

ShapeDesc ShapeDesc::capsule(float radius, float height) {
  ShapeDesc d;
  d.kind = ShapeKind::Capsule;
  d.radius = radius;
  d.height = height;
  return d;
}

ShapeDesc ShapeDesc::cylinder(float radius, float height) {
  ShapeDesc d;
  d.kind = ShapeKind::Cylinder;
  d.radius = radius;
  d.height = height;
  return d;
}

ShapeDesc ShapeDesc::triangleMesh(std::vector<glm::vec3> vertices, std::vector<uint32_t> indices) {
  ShapeDesc d;
  d.kind = ShapeKind::TriangleMesh;
  d.vertices = std::move(vertices);
  d.indices = std::move(indices);
  return d;
}

ShapeDesc ShapeDesc::heights(HeightFieldDesc field) {
  ShapeDesc d;
  d.kind = ShapeKind::HeightField;
  d.heightField = std::move(field);
  return d;
}

BuiltShape buildShape(const ShapeDesc& desc) {
  BuiltShape out;
  switch (desc.kind) {
    case ShapeKind::Box:
      require(desc.halfExtents.x > 0.f && desc.halfExtents.y > 0.f && desc.halfExtents.z > 0.f,
              "a box needs positive half extents");
      out.shape = std::make_unique<btBoxShape>(
          btVector3(desc.halfExtents.x, desc.halfExtents.y, desc.halfExtents.z));
      break;
    case ShapeKind::Sphere:
      require(desc.radius > 0.f, "a sphere needs a positive radius");
      out.shape = std::make_unique<btSphereShape>(desc.radius);
      break;
    case ShapeKind::Capsule:
      require(desc.radius > 0.f && desc.height >= 2.f * desc.radius,
              "a capsule needs a positive radius and a height of at least two radii");
      // Bullet measures a capsule between the centres of its caps, not tip to tip: radius 0.5 and
      // height 2 pass 1, while height 1 passes 0 and leaves a sphere.
      out.shape = std::make_unique<btCapsuleShape>(desc.radius, desc.height - 2.f * desc.radius);
      break;
    case ShapeKind::Cylinder:
      require(desc.radius > 0.f && desc.height > 0.f, "a cylinder needs a positive radius and height");
      out.shape = std::make_unique<btCylinderShape>(btVector3(desc.radius, 0.5f * desc.height, desc.radius));
      break;
    case ShapeKind::TriangleMesh:
      buildMesh(desc, out);
      break;
    case ShapeKind::HeightField:
      buildHeightField(desc.heightField, out);
      break;
  }
  // A kind value outside the enum matches no case and would otherwise return without a shape.
  require(out.shape != nullptr, "unknown shape kind");
  return out;
}

}  // namespace wt
