/*
 * Builds triangle meshes on the CPU from a few dimensions. The round solids describe their outline
 * as radius and height points, which lathe turns around the y axis into flat triangles; the box
 * goes through addQuad, and the plane and the terrain walk a grid of cells. Triangles are wound
 * counter-clockwise seen from outside, or from above for the grids, so changing a corner order
 * turns faces around. Nothing is kept between calls.
 */
#include "engine/render/Primitives.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/constants.hpp>

namespace wt::primitives {
namespace {

// A radius of exactly 0 marks a pole, because lathe tests for equality; a merely tiny radius gets
// a ring of slivers instead.
struct ProfilePoint {
  float radius;
  float y;
};

// Sweeps a profile (listed from top to bottom) around the y axis. Rows of radius 0 are poles,
// which makes spheres, cylinders with caps, cones and capsules one routine.
MeshData lathe(const std::vector<ProfilePoint>& profile, int segments, const glm::vec4& color) {
  MeshData mesh;
  segments = std::max(segments, 3);
  // Angle 0 lies on +z and grows towards +x. With rows running downwards this makes a, b, c below
  // counter-clockwise from outside; a profile listed upwards would face inwards.
  auto at = [&](size_t row, int j) {
    // The seam reuses segment 0's angle exactly so the surface closes without cracks.
    float phi = glm::two_pi<float>() * static_cast<float>(j % segments) / static_cast<float>(segments);
    const ProfilePoint& p = profile[row];
    return glm::vec3(p.radius * std::sin(phi), p.y, p.radius * std::cos(phi));
  };
  float rows = static_cast<float>(profile.size() - 1);
  for (size_t row = 0; row + 1 < profile.size(); ++row) {
    bool upperPole = profile[row].radius == 0.0f;
    bool lowerPole = profile[row + 1].radius == 0.0f;
    // Two poles in a row span a piece of the axis itself, which has no surface.
    if (upperPole && lowerPole) continue;
    float v0 = static_cast<float>(row) / rows;
    float v1 = static_cast<float>(row + 1) / rows;
    for (int j = 0; j < segments; ++j) {
      // u comes from j without wrapping: with 12 segments the last strip runs from 11/12 to 1
      // while its positions return to angle 0.
      float u0 = static_cast<float>(j) / static_cast<float>(segments);
      float u1 = static_cast<float>(j + 1) / static_cast<float>(segments);
      glm::vec3 a = at(row, j), b = at(row + 1, j), c = at(row + 1, j + 1), d = at(row, j + 1);
      // At a pole two corners coincide: b and c at a lower one, a and d at an upper one. The
      // triangle holding both would have no area, so it is left out; a 12-segment cylinder gets 12
      // + 24 + 12 = 48 triangles.
      if (!lowerPole) mesh.addFlatTriangle(a, b, c, color, {u0, v0}, {u0, v1}, {u1, v1});
      if (!upperPole) mesh.addFlatTriangle(a, c, d, color, {u0, v0}, {u1, v1}, {u1, v0});
    }
  }
  return mesh;
}

// Half of a sphere's profile, from its pole to its equator (top) or from the equator down (bottom).
void addCap(std::vector<ProfilePoint>& profile, float radius, float centerY, int rings, bool top) {
  // Both ends are included, giving rings + 1 points. Halfway down a top cap of radius 1, theta is
  // 45 degrees, so r and the height above centerY are both about 0.707.
  for (int i = 0; i <= rings; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(rings);
    float theta = glm::half_pi<float>() * (top ? t : 1.0f + t);
    // The float sine of pi is not exactly 0, so the pole gets a literal 0 that lathe can
    // recognise.
    float r = (top && i == 0) || (!top && i == rings) ? 0.0f : radius * std::sin(theta);
    profile.push_back({r, centerY + radius * std::cos(theta)});
  }
}

// Corners must run counter-clockwise seen from the front; the two triangles share the diagonal
// from a to c.
void addQuad(MeshData& mesh, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
             const glm::vec3& d, const glm::vec4& color) {
  mesh.addFlatTriangle(a, b, c, color, {0, 0}, {1, 0}, {1, 1});
  mesh.addFlatTriangle(a, c, d, color, {0, 0}, {1, 1}, {0, 1});
}

}  // namespace

MeshData box(const glm::vec3& size, const glm::vec4& color) {
  MeshData mesh;
  glm::vec3 h = size * 0.5f;
  // Each face: outward normal n and in-plane axes u, v with u x v = n, so corners run counter-clockwise.
  const glm::vec3 faces[6][3] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
  };
  for (const auto& f : faces) {
    // For size (2, 4, 6), h is (1, 2, 3) and the first face has c = (1, 0, 0), u = (0, 2, 0), v =
    // (0, 0, 3), so its corners are (1, ±2, ±3).
    glm::vec3 c = f[0] * h, u = f[1] * h, v = f[2] * h;
    addQuad(mesh, c - u - v, c + u - v, c + u + v, c - u + v, color);
  }
  return mesh;
}

MeshData sphere(float radius, int segments, int rings, const glm::vec4& color) {
  rings = std::max(rings, 2);
  std::vector<ProfilePoint> profile;
  for (int i = 0; i <= rings; ++i) {
    float theta = glm::pi<float>() * static_cast<float>(i) / static_cast<float>(rings);
    float r = (i == 0 || i == rings) ? 0.0f : radius * std::sin(theta);
    profile.push_back({r, radius * std::cos(theta)});
  }
  return lathe(profile, segments, color);
}

MeshData cylinder(float radius, float height, int segments, const glm::vec4& color) {
  float h = height * 0.5f;
  // The three bands are the top disc, the side and the bottom disc.
  return lathe({{0, h}, {radius, h}, {radius, -h}, {0, -h}}, segments, color);
}

MeshData cone(float radius, float height, int segments, const glm::vec4& color) {
  float h = height * 0.5f;
  return lathe({{0, h}, {radius, -h}, {0, -h}}, segments, color);
}

MeshData capsule(float radius, float height, int segments, int rings, const glm::vec4& color) {
  rings = std::max(rings, 1);
  // Half the length between the cap centres: radius 1 and height 5 give 1.5, and the caps then end
  // at ±2.5.
  float straight = std::max(height - 2.0f * radius, 0.0f) * 0.5f;
  std::vector<ProfilePoint> profile;
  addCap(profile, radius, straight, rings, true);
  // Keeping both rows would add a band of zero height. With a straight part the two equator rows
  // differ in y, and the band between them is the side.
  if (straight == 0.0f) profile.pop_back();  // both caps share the equator row
  addCap(profile, radius, -straight, rings, false);
  return lathe(profile, segments, color);
}

MeshData plane(float width, float depth, int subdivisions, const glm::vec4& color) {
  MeshData mesh;
  int n = std::max(subdivisions, 1);
  auto count = static_cast<size_t>(n + 1) * static_cast<size_t>(n + 1);
  mesh.positions.reserve(count);
  for (int j = 0; j <= n; ++j) {
    for (int i = 0; i <= n; ++i) {
      glm::vec2 uv(static_cast<float>(i) / static_cast<float>(n), static_cast<float>(j) / static_cast<float>(n));
      // Neighbouring cells share vertices here, which still shades flat because every normal is
      // +y.
      mesh.addVertex({(uv.x - 0.5f) * width, 0.0f, (uv.y - 0.5f) * depth}, {0, 1, 0}, color, uv);
    }
  }
  // Rows of n + 1 vertices follow one another: with n = 2, index(1, 2) is 2 * 3 + 1 = 7.
  auto index = [n](int i, int j) { return static_cast<uint32_t>(j * (n + 1) + i); };
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      mesh.indices.insert(mesh.indices.end(), {index(i, j), index(i, j + 1), index(i + 1, j + 1),
                                               index(i, j), index(i + 1, j + 1), index(i + 1, j)});
    }
  }
  return mesh;
}

MeshData heightField(const HeightField& field, const glm::vec4& color) {
  return heightField(field, [&color](const glm::vec3&, const glm::vec3&) { return color; });
}

MeshData heightField(const HeightField& field, const TerrainColoring& coloring) {
  MeshData mesh;
  // An invalid field gives an empty mesh, before its dimensions are used for sizes or divisions.
  if (!field.valid()) return mesh;
  auto cells = static_cast<size_t>(field.columns - 1) * static_cast<size_t>(field.rows - 1);
  mesh.positions.reserve(cells * 6);
  mesh.normals.reserve(cells * 6);
  mesh.colors.reserve(cells * 6);
  mesh.uvs.reserve(cells * 6);
  mesh.indices.reserve(cells * 6);
  auto point = [&](int c, int r) {
    return glm::vec3(field.originX + static_cast<float>(c) * field.cellSize, field.sample(c, r),
                     field.originZ + static_cast<float>(r) * field.cellSize);
  };
  auto uv = [&](const glm::vec3& p) {
    return glm::vec2((p.x - field.originX) / field.width(), (p.z - field.originZ) / field.depth());
  };
  auto triangle = [&](const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    // The corner order makes this normal point to the upper side, and the colouring function
    // receives it already at unit length.
    glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
    mesh.addFlatTriangle(a, b, c, coloring((a + b + c) / 3.0f, n), uv(a), uv(b), uv(c));
  };
  for (int r = 0; r + 1 < field.rows; ++r) {
    for (int c = 0; c + 1 < field.columns; ++c) {
      // The last row and column only supply corners: 3 by 3 samples make 4 cells, 8 triangles and
      // 24 vertices.
      glm::vec3 p00 = point(c, r), p01 = point(c, r + 1), p11 = point(c + 1, r + 1), p10 = point(c + 1, r);
      triangle(p00, p01, p11);
      triangle(p00, p11, p10);
    }
  }
  return mesh;
}

}  // namespace wt::primitives
