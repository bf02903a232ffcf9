/*
 * Builds, joins, measures and checks triangle meshes kept as parallel arrays with one entry per
 * vertex. Flat triangles go through addVertex(), while append() copies the four required
 * attributes itself and then leaves joints, weights and tangents to appendOptional(), which counts
 * on the positions having grown already. addVertex() fills only the required arrays, so a mesh
 * with joints or tangents needs those extended by the caller before valid() holds again.
 */
#include "engine/render/MeshData.h"

#include <limits>

namespace wt {
namespace {

// The attributes that only some meshes have, for the `other.vertexCount()` vertices just
// appended after `base`.
void appendOptional(MeshData& m, const MeshData& other, size_t base, const glm::mat3& rotation, bool mirrored) {
  // Skin: if either part has one, both do; the part without follows joint 0, so a rigid piece
  // fixed to a skinned body moves with its root.
  if (m.skinned() || other.skinned()) {
    // Does nothing when this mesh was skinned before; otherwise it gives the earlier vertices
    // joint 0 at full weight, so the weights still sum to 1.
    m.joints.resize(base, glm::u16vec4(0));
    m.weights.resize(base, glm::vec4(1, 0, 0, 0));
    if (other.skinned()) {
      m.joints.insert(m.joints.end(), other.joints.begin(), other.joints.end());
      m.weights.insert(m.weights.end(), other.weights.begin(), other.weights.end());
    } else {
      m.joints.resize(m.positions.size(), glm::u16vec4(0));
      m.weights.resize(m.positions.size(), glm::vec4(1, 0, 0, 0));
    }
  }
  // Tangents only when every vertex has one; there is nothing sound to make them up from.
  bool keep = (base == 0 || m.tangents.size() == base) && (other.vertexCount() == 0 || !other.tangents.empty());
  // Adding 8 vertices without tangents to 24 that have them drops those 24 as well, since valid()
  // accepts only none or one per vertex.
  if (!keep) {
    m.tangents.clear();
    return;
  }
  m.tangents.reserve(m.positions.size());
  for (const glm::vec4& t : other.tangents) {
    // A tangent lies in the surface, so it turns with the transform itself and not with the
    // inverse transpose used for normals. Mirroring reverses the handedness, hence the sign change
    // of w.
    glm::vec3 axis = rotation * glm::vec3(t);
    float len = glm::length(axis);
    m.tangents.emplace_back(len > 0.0f ? axis / len : axis, mirrored ? -t.w : t.w);
  }
}

}  // namespace

bool MeshData::valid() const {
  size_t n = positions.size();
  if (normals.size() != n || colors.size() != n || uvs.size() != n) return false;
  if (joints.size() != weights.size() || (!joints.empty() && joints.size() != n)) return false;
  if (!tangents.empty() && tangents.size() != n) return false;
  if (indices.size() % 3 != 0) return false;
  for (uint32_t i : indices) {
    if (i >= n) return false;
  }
  for (uint32_t i : detailIndices) {
    if (i >= n) return false;
  }
  for (const DetailLevel& d : details) {
    // `first` is tested before the subtraction, so the unsigned difference cannot wrap, as the
    // 32-bit sum first + count could.
    if (d.count % 3 != 0 || d.first > detailIndices.size() || d.count > detailIndices.size() - d.first) return false;
  }
  size_t covered = 0;
  for (const Piece& piece : pieces) {
    // Each piece must start where the last one ended. With 12 indices, runs {0, 6} and {6, 6}
    // pass, while {0, 6} and {9, 3} fail because 9 is not 6.
    if (piece.first != covered || piece.count % 3 != 0 || piece.count > indices.size() - covered) return false;
    covered += piece.count;
  }
  return pieces.empty() || covered == indices.size();
}

Bounds MeshData::bounds() const {
  if (positions.empty()) return {};
  // The box starts inside out, so the first vertex replaces both corners.
  Bounds b{glm::vec3(std::numeric_limits<float>::max()), glm::vec3(-std::numeric_limits<float>::max())};
  for (const glm::vec3& p : positions) {
    b.min = glm::min(b.min, p);
    b.max = glm::max(b.max, p);
  }
  return b;
}

void MeshData::append(const MeshData& other, const glm::mat4& transform) {
  auto base = static_cast<uint32_t>(positions.size());
  detailIndices.clear();
  details.clear();
  pieces.clear();
  // The inverse transpose keeps normals at right angles to faces under uneven scaling. It needs an
  // invertible matrix, so no axis may be scaled to zero.
  glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
  // A mirroring transform turns the winding inside out; flip it back so faces stay outward.
  bool mirrored = glm::determinant(glm::mat3(transform)) < 0.0f;
  positions.reserve(positions.size() + other.positions.size());
  for (size_t i = 0; i < other.positions.size(); ++i) {
    positions.push_back(glm::vec3(transform * glm::vec4(other.positions[i], 1.0f)));
    normals.push_back(glm::normalize(normalMatrix * other.normals[i]));
    colors.push_back(other.colors[i]);
    uvs.push_back(other.uvs[i]);
  }
  appendOptional(*this, other, base, glm::mat3(transform), mirrored);
  indices.reserve(indices.size() + other.indices.size());
  for (size_t i = 0; i + 2 < other.indices.size(); i += 3) {
    // With base 24, triangle 0 1 2 becomes 24 25 26, or 24 26 25 when mirrored.
    indices.push_back(base + other.indices[i]);
    indices.push_back(base + other.indices[mirrored ? i + 2 : i + 1]);
    indices.push_back(base + other.indices[mirrored ? i + 1 : i + 2]);
  }
}

void MeshData::setColor(const glm::vec4& color) {
  for (glm::vec4& c : colors) c = color;
}

uint32_t MeshData::addVertex(const glm::vec3& position, const glm::vec3& normal, const glm::vec4& color,
                             const glm::vec2& uv) {
  positions.push_back(position);
  normals.push_back(normal);
  colors.push_back(color);
  uvs.push_back(uv);
  return static_cast<uint32_t>(positions.size() - 1);
}

void MeshData::addFlatTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                               const glm::vec4& color, const glm::vec2& uvA, const glm::vec2& uvB,
                               const glm::vec2& uvC) {
  glm::vec3 n = glm::cross(b - a, c - a);
  float len = glm::length(n);
  // A triangle without area has no normal, and dividing by its zero length would give NaN, so it
  // points straight up.
  n = len > 0.0f ? n / len : glm::vec3(0.0f, 1.0f, 0.0f);
  indices.push_back(addVertex(a, n, color, uvA));
  indices.push_back(addVertex(b, n, color, uvB));
  indices.push_back(addVertex(c, n, color, uvC));
}

}  // namespace wt
