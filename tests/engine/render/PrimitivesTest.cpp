/*
 * Checks generated meshes by their geometry rather than by stored reference data. The shape tests
 * build a mesh, check its validity and counts, then pass it to shared helpers that compare winding
 * with normals and, for solids and the plane, look for open edges. The height field tests use one
 * small sloped grid whose heights can be worked out by hand. The remaining tests join meshes or
 * damage copies of a box, to pin down what append must preserve and what valid must reject.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/HeightField.h"
#include "engine/render/Primitives.h"

namespace wt {
namespace {

using Key = std::tuple<float, float, float>;
// Positions are compared exactly, with no tolerance, so corners weld only if the builder gives the
// same coordinates to every triangle that meets there. A rounding difference between neighbours
// shows up as an open edge.
Key keyOf(const glm::vec3& p) { return {p.x, p.y, p.z}; }

// Closed and consistently wound: welding vertices by position, every directed edge a->b has
// exactly one partner b->a.
bool isClosed(const MeshData& m) {
  std::map<std::pair<Key, Key>, int> edges;
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    for (int e = 0; e < 3; ++e) {
      Key a = keyOf(m.positions[m.indices[t + e]]);
      Key b = keyOf(m.positions[m.indices[t + (e + 1) % 3]]);
      // Direction matters: two neighbours wound alike cross their shared edge in opposite
      // directions. If one is flipped, a->b is counted twice and b->a is missing.
      ++edges[{a, b}];
    }
  }
  for (const auto& [edge, count] : edges) {
    auto reverse = edges.find({edge.second, edge.first});
    if (count != 1 || reverse == edges.end() || reverse->second != 1) return false;
  }
  // A mesh without triangles also gets here, so callers need a separate count check.
  return true;
}

// Each triangle's stored normals are unit length and agree with its counter-clockwise winding;
// with `outwardFrom`, they also point away from that interior point.
void expectFacesConsistent(const MeshData& m, const glm::vec3* outwardFrom, const std::string& name) {
  // The ASSERT macros leave only this helper, so the calling test carries on after a failure here.
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    glm::vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
    glm::vec3 face = glm::cross(b - a, c - a);
    // The cross product's length is twice the triangle's area. This has to come before normalize,
    // which would divide by zero for a collapsed triangle.
    ASSERT_GT(glm::length(face), 1e-7f) << name << ": degenerate triangle " << t / 3;
    face = glm::normalize(face);
    for (int k = 0; k < 3; ++k) {
      glm::vec3 n = m.normals[m.indices[t + k]];
      ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f) << name;
      // A dot product of 0.999 allows about 2.5 degrees, so normals smoothed across a coarse
      // shape's facets would fail.
      ASSERT_GT(glm::dot(n, face), 0.999f) << name << ": normal disagrees with winding, triangle " << t / 3;
    }
    if (outwardFrom) {
      // Compares the face direction with the line from the interior point to the triangle's
      // centroid. This suits convex shapes; a correct face in a hollow could point back towards
      // that point.
      ASSERT_GT(glm::dot(face, (a + b + c) / 3.0f - *outwardFrom), 0.0f) << name << ": inward face " << t / 3;
    }
  }
}

// The mesh is built through a function so that it is made inside the loop, under the trace that
// names the case.
struct SolidCase {
  std::string name;
  std::function<MeshData()> build;
  size_t triangles;
  glm::vec3 min, max;  // expected bounds (checked to 1e-4 where the shape reaches them)
};

TEST(Primitives, SolidsAreClosedOutwardAndCountedAsExpected) {
  const glm::vec4 red(1, 0, 0, 1);
  // Triangle counts follow from the bands. The sphere has 8 bands: 12 triangles at each pole and
  // 24 in each of the 6 between, 168 in all. The capsule has 4 bands per cap plus one straight
  // wall, so 7 bands lie between the poles. With height 1 and radius 1 the wall disappears,
  // leaving 6.
  const std::vector<SolidCase> cases = {
      {"box", [&] { return primitives::box({2, 4, 6}, red); }, 12, {-1, -2, -3}, {1, 2, 3}},
      {"sphere", [&] { return primitives::sphere(2, 12, 8, red); }, 2 * 12 + 12 * 2 * 6, {-2, -2, -2}, {2, 2, 2}},
      {"cylinder", [&] { return primitives::cylinder(1, 3, 12, red); }, 12 * 4, {-1, -1.5f, -1}, {1, 1.5f, 1}},
      {"cone", [&] { return primitives::cone(1, 2, 7, red); }, 7 * 2, {-1, -1, -1}, {1, 1, 1}},
      {"capsule", [&] { return primitives::capsule(0.5f, 3, 12, 4, red); }, 2 * 12 + 7 * 24, {-0.5f, -1.5f, -0.5f},
       {0.5f, 1.5f, 0.5f}},
      // Shorter than its two caps: a plain sphere with the same bands.
      {"capsule as sphere", [&] { return primitives::capsule(1, 1, 12, 4, red); }, 2 * 12 + 6 * 24, {-1, -1, -1},
       {1, 1, 1}},
  };
  const glm::vec3 origin(0.0f);
  for (const SolidCase& c : cases) {
    SCOPED_TRACE(c.name);
    MeshData m = c.build();
    ASSERT_TRUE(m.valid());
    EXPECT_EQ(m.triangleCount(), c.triangles);
    EXPECT_EQ(m.vertexCount(), c.triangles * 3) << "flat shading gives each face its own vertices";
    EXPECT_TRUE(isClosed(m));
    expectFacesConsistent(m, &origin, c.name);
    Bounds b = m.bounds();
    // Faceted round shapes stay inside their ideal bounds and touch them on the axis.
    EXPECT_TRUE(glm::all(glm::greaterThanEqual(b.min, c.min - 1e-4f)));
    EXPECT_TRUE(glm::all(glm::lessThanEqual(b.max, c.max + 1e-4f)));
    // Only y must be reached exactly. A ring with an odd number of sides, such as the 7-sided
    // cone, cannot touch both -1 and 1 on x.
    EXPECT_NEAR(b.min.y, c.min.y, 1e-4f);
    EXPECT_NEAR(b.max.y, c.max.y, 1e-4f);
    for (const glm::vec4& col : m.colors) ASSERT_EQ(col, red);
  }
}

TEST(Primitives, PlaneIsASubdividedUpFacingGrid) {
  MeshData m = primitives::plane(10, 4, 4);
  ASSERT_TRUE(m.valid());
  // 4 x 4 cells of two triangles give 32, on 5 x 5 shared vertices. Sharing works here because
  // every face has the same normal.
  EXPECT_EQ(m.triangleCount(), 32u);
  EXPECT_EQ(m.vertexCount(), 25u);
  expectFacesConsistent(m, nullptr, "plane");
  for (const glm::vec3& n : m.normals) EXPECT_EQ(n, glm::vec3(0, 1, 0));
  Bounds b = m.bounds();
  EXPECT_EQ(b.min, glm::vec3(-5, 0, -2));
  EXPECT_EQ(b.max, glm::vec3(5, 0, 2));
  // Edges on the outer border belong to one triangle only, which also shows that isClosed can
  // fail.
  EXPECT_FALSE(isClosed(m));
}

HeightField slopeField() {
  // 3 x 3 samples, 2 units apart, starting at (-2, -2): h = column + 10 * row.
  HeightField f;
  f.columns = 3;
  f.rows = 3;
  f.cellSize = 2.0f;
  f.originX = -2.0f;
  f.originZ = -2.0f;
  // Stored row by row, with columns along x and rows along z: index 5 is column 2 of row 1, so
  // height 12 lies at x = 2, z = 0.
  f.heights = {0, 1, 2, 10, 11, 12, 20, 21, 22};
  return f;
}

TEST(HeightField, HeightAtInterpolatesBilinearlyAndClampsOutside) {
  HeightField f = slopeField();
  struct Case {
    float x, z, expected;
  };
  // For (1, 1) the grid position is column 1.5, row 1.5, giving 1.5 + 15 = 16.5. For (9, -2) the
  // column clamps to 2 and the row is 0, giving 2.
  const Case cases[] = {
      {-2, -2, 0},   {2, 2, 22},     {0, 0, 11},    // samples
      {-1, -2, 0.5f}, {-2, -1, 5},   {1, 1, 16.5f},  // between samples
      {-9, -9, 0},   {9, 9, 22},     {9, -2, 2},     // outside: the nearest edge
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(f.heightAt(c.x, c.z), c.expected) << c.x << ", " << c.z;

  HeightField broken = f;
  broken.heights.pop_back();
  EXPECT_FALSE(broken.valid());
  // The intact field has 11 here, so 0 can only be the result for an invalid field.
  EXPECT_EQ(broken.heightAt(0, 0), 0.0f);
}

TEST(HeightField, MeshSitsOnTheSamplesAndFacesUp) {
  HeightField f = slopeField();
  int painted = 0;
  MeshData m = primitives::heightField(f, [&](const glm::vec3&, const glm::vec3& n) {
    ++painted;
    return n.y > 0.5f ? glm::vec4(0, 1, 0, 1) : glm::vec4(0.5f, 0.5f, 0.5f, 1);
  });
  ASSERT_TRUE(m.valid());
  EXPECT_EQ(m.triangleCount(), 8u);
  // The colour callback runs once per triangle: 2 x 2 cells with two triangles each.
  EXPECT_EQ(painted, 8);
  expectFacesConsistent(m, nullptr, "height field");
  for (size_t i = 0; i < m.vertexCount(); ++i) {
    // The ground rises 0.5 per unit along x and 5 along z, so a unit normal has y = 1 /
    // sqrt(26.25), about 0.195. Hence only the sign is tested.
    EXPECT_GT(m.normals[i].y, 0.0f);
    EXPECT_FLOAT_EQ(m.positions[i].y, f.heightAt(m.positions[i].x, m.positions[i].z));
  }
  EXPECT_TRUE(primitives::heightField(HeightField{}).indices.empty());
}

TEST(MeshData, AppendMovesNormalsAndKeepsMirroredFacesOutward) {
  MeshData prop;
  prop.append(primitives::cylinder(0.2f, 1.0f, 6));
  prop.append(primitives::cone(1.0f, 2.0f, 6), glm::translate(glm::mat4(1.0f), {0, 1.5f, 0}));
  // A mirrored, rotated and moved copy: the winding has to be flipped back.
  glm::mat4 mirror = glm::rotate(glm::scale(glm::translate(glm::mat4(1.0f), {5, 0, 0}), {-1, 1, 1}), 0.7f, {0, 0, 1});
  // The matrix rotates first, then mirrors x, then moves. The negative scale reverses the turning
  // direction of each triangle, so its corners must be reordered to match the transformed normals.
  prop.append(primitives::box({1, 1, 1}), mirror);
  ASSERT_TRUE(prop.valid());
  EXPECT_EQ(prop.triangleCount(), 6u * 4 + 6u * 2 + 12u);
  expectFacesConsistent(prop, nullptr, "prop");
  glm::vec3 boxCenter(5, 0, 0);
  // Appended triangles go at the end, so the last 36 indices are the box's 12 triangles. Rotation
  // and mirroring leave its centre at the origin; only the move takes it to x = 5.
  for (size_t t = prop.indices.size() - 36; t < prop.indices.size(); t += 3) {
    glm::vec3 c = (prop.positions[prop.indices[t]] + prop.positions[prop.indices[t + 1]] +
                   prop.positions[prop.indices[t + 2]]) / 3.0f;
    EXPECT_GT(glm::dot(prop.normals[prop.indices[t]], c - boxCenter), 0.0f);
  }
  // The cone spans -1 to 1 and is raised by 1.5, so its base meets the cylinder's top at 0.5 and
  // its tip is at 2.5.
  EXPECT_NEAR(prop.bounds().max.y, 2.5f, 1e-5f);

  MeshData bad = primitives::box({1, 1, 1});
  // Three indices are added so that the total still divides by three; only 999, beyond the box's
  // 36 vertices, makes the mesh invalid.
  bad.indices.push_back(999);
  bad.indices.push_back(0);
  bad.indices.push_back(1);
  EXPECT_FALSE(bad.valid());
}

TEST(MeshData, OptionalAttributesAndPiecesMustCoverEverythingOrNothing) {
  const MeshData box = primitives::box({1, 1, 1});
  const size_t n = box.vertexCount();
  struct Case {
    const char* name;
    std::function<void(MeshData&)> change;
    bool valid;
  };
  // Pieces are given as first index and index count, not in triangles. The box has 36 indices, so
  // {0, 12} and {12, 24} cover it exactly. Starts and counts must fall on multiples of three, and
  // each piece must begin where the previous one ended.
  const Case cases[] = {
      {"rigid, no tangents", [](MeshData&) {}, true},
      {"skinned", [n](MeshData& m) { m.joints.assign(n, {}), m.weights.assign(n, {1, 0, 0, 0}); }, true},
      {"joints without weights", [n](MeshData& m) { m.joints.assign(n, {}); }, false},
      {"weights without joints", [n](MeshData& m) { m.weights.assign(n, {1, 0, 0, 0}); }, false},
      {"one joint short", [n](MeshData& m) { m.joints.assign(n - 1, {}), m.weights.assign(n - 1, {1, 0, 0, 0}); }, false},
      {"one weight short", [n](MeshData& m) { m.joints.assign(n, {}), m.weights.assign(n - 1, {1, 0, 0, 0}); }, false},
      {"tangents", [n](MeshData& m) { m.tangents.assign(n, {1, 0, 0, 1}); }, true},
      {"one tangent too many", [n](MeshData& m) { m.tangents.assign(n + 1, {1, 0, 0, 1}); }, false},
      {"pieces covering the triangles in order", [](MeshData& m) { m.pieces = {{0, 12, {}}, {12, uint32_t(m.indices.size()) - 12, {}}}; }, true},
      {"pieces leaving triangles out", [](MeshData& m) { m.pieces = {{0, 12, {}}}; }, false},
      {"pieces with a gap", [](MeshData& m) { m.pieces = {{0, 6, {}}, {12, uint32_t(m.indices.size()) - 12, {}}}; }, false},
      {"pieces overlapping", [](MeshData& m) { m.pieces = {{0, 12, {}}, {6, uint32_t(m.indices.size()) - 6, {}}}; }, false},
      {"a piece splitting a triangle", [](MeshData& m) { m.pieces = {{0, 4, {}}, {4, uint32_t(m.indices.size()) - 4, {}}}; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case changes a fresh copy, so no damage carries over to the next.
    MeshData m = box;
    c.change(m);
    EXPECT_EQ(m.valid(), c.valid);
  }
}

TEST(MeshData, AppendKeepsSkinAndTangentsValid) {
  MeshData skinned = primitives::box({1, 1, 1});
  skinned.joints.assign(skinned.vertexCount(), {3, 4, 0, 0});
  skinned.weights.assign(skinned.vertexCount(), {0.5f, 0.5f, 0, 0});
  skinned.tangents.assign(skinned.vertexCount(), {1, 0, 0, 1});
  const MeshData rigid = primitives::box({1, 1, 1});

  // A rigid piece on a skinned body follows joint 0; tangents go, as the piece has none.
  MeshData body = skinned;
  body.append(rigid);
  ASSERT_TRUE(body.valid());
  EXPECT_EQ(body.joints.front(), glm::u16vec4(3, 4, 0, 0));
  EXPECT_EQ(body.joints.back(), glm::u16vec4(0));
  EXPECT_EQ(body.weights.back(), glm::vec4(1, 0, 0, 0));
  EXPECT_TRUE(body.tangents.empty());

  // And the other way round; tangents turn with the piece and flip handedness in a mirror.
  MeshData built;
  // An empty mesh has no vertices lacking tangents, so the first piece's tangents are kept, unlike
  // when appending to a rigid box.
  built.append(skinned, glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), {0, 1, 0}));
  built.append(skinned, glm::scale(glm::mat4(1.0f), {-1, 1, 1}));
  ASSERT_TRUE(built.valid());
  EXPECT_EQ(built.joints.back(), glm::u16vec4(3, 4, 0, 0));
  ASSERT_EQ(built.tangents.size(), built.vertexCount());
  // A quarter turn about y takes (1, 0, 0) to (0, 0, -1) and leaves w at 1. The mirrored copy at
  // the back gets x = -1 and w = -1.
  EXPECT_NEAR(built.tangents.front().z, -1.0f, 1e-5f);
  EXPECT_EQ(built.tangents.front().w, 1.0f);
  EXPECT_NEAR(built.tangents.back().x, -1.0f, 1e-5f);
  EXPECT_EQ(built.tangents.back().w, -1.0f);

  MeshData rigidFirst = rigid;
  // Here the vertices already present lack skin data, so append has to fill in joint 0 for them
  // before adding the skinned ones; otherwise the arrays would be too short and valid would fail.
  rigidFirst.append(skinned);
  ASSERT_TRUE(rigidFirst.valid());
  EXPECT_EQ(rigidFirst.joints.front(), glm::u16vec4(0));
  EXPECT_EQ(rigidFirst.joints.back(), glm::u16vec4(3, 4, 0, 0));
  EXPECT_TRUE(rigidFirst.tangents.empty());
}

}  // namespace
}  // namespace wt
