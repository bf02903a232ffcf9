#pragma once
// Triangle meshes on the CPU side: what primitives and model loaders produce and what the
// renderer uploads. Needs no GL context.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/type_precision.hpp>

namespace wt {

struct Bounds {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};

  glm::vec3 center() const { return (min + max) * 0.5f; }
  glm::vec3 size() const { return max - min; }
  // Radius of the sphere around center() that holds the whole box.
  float radius() const { return glm::length(max - min) * 0.5f; }
};

struct MeshData {
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;   ///< Unit length, one per position.
  std::vector<glm::vec4> colors;    ///< Linear RGBA 0..1, one per position.
  std::vector<glm::vec2> uvs;       ///< One per position.
  std::vector<uint32_t> indices;    ///< Counter-clockwise triangles seen from the front.
  // Skinned meshes only (both empty otherwise): per vertex up to four joints, indices into the
  // palette the mesh is drawn with, and their weights (summing to 1).
  std::vector<glm::u16vec4> joints;
  std::vector<glm::vec4> weights;
  // Optional (empty or one per position): xyz along +u in the surface, w = handedness (+1 or -1),
  // for normal maps.
  std::vector<glm::vec4> tangents;
  // Simpler versions of the mesh for when it is drawn small, finest first (empty: none): each
  // a run of `detailIndices`, triangles over these same vertices (see DetailLevels.h).
  struct DetailLevel {
    uint32_t first = 0;  ///< Into detailIndices.
    uint32_t count = 0;  ///< Indices, a multiple of three.
  };
  std::vector<uint32_t> detailIndices;
  std::vector<DetailLevel> details;
  // Parts of a mesh too large to be seen whole (the ground), which the renderer leaves out one
  // by one when they are out of a view: runs of `indices`, in order, covering them all (empty:
  // the mesh is drawn whole). Neighbouring pieces should follow each other, so that what a view
  // keeps makes few runs.
  struct Piece {
    uint32_t first = 0;  ///< Into indices.
    uint32_t count = 0;  ///< Indices, a multiple of three.
    Bounds bounds;
    // The ground: no face of the piece is steep enough to take the rock pattern from the side
    // (every vertex normal at most 60 degrees from straight up), so its material may skip that.
    bool gentle = false;
  };
  std::vector<Piece> pieces;

  bool skinned() const { return !joints.empty(); }

  size_t vertexCount() const { return positions.size(); }
  size_t triangleCount() const { return indices.size() / 3; }
  // Every attribute array matches the positions and every index, detail levels' included, is
  // in range.
  bool valid() const;
  Bounds bounds() const;

  // Appends `other` moved by `transform` (normals follow its rotation); builds one prop mesh
  // from several primitives so that it costs a single draw. Drops the detail levels and the
  // pieces, which no longer cover the whole mesh.
  void append(const MeshData& other, const glm::mat4& transform = glm::mat4(1.0f));
  void setColor(const glm::vec4& color);
  // Appends one vertex and returns its index.
  uint32_t addVertex(const glm::vec3& position, const glm::vec3& normal, const glm::vec4& color,
                     const glm::vec2& uv);
  // Adds a triangle with its own three vertices and its face normal: the faceted look.
  void addFlatTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                       const glm::vec4& color, const glm::vec2& uvA = {}, const glm::vec2& uvB = {},
                       const glm::vec2& uvC = {});
};

}  // namespace wt
