/*
 * Turns a parsed glTF file into the engine's ModelData, refusing with a ModelError a file whose
 * structure it can't use. Builder does the work in one pass: the node tree is renumbered first,
 * then skins, meshes and animations are read against the new numbers kept in newIndex_. Raw
 * accessor bytes reach the readers through Elements, which is filled only after its range has been
 * checked against the buffer. Mesh primitives are merged by material, reordered for drawing, given
 * tangents where a normal map needs them, and last of all given detail levels.
 */
#include "engine/model/GltfModelBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <unordered_map>
#include <unordered_set>

#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/matrix_decompose.hpp>
#include <meshoptimizer.h>

#include "engine/model/DetailLevels.h"
#include "engine/model/ModelFile.h"

namespace wt {

namespace {

// One accessor's elements, checked to lie inside its buffer.
struct Elements {
  // Points into the glTF buffer and owns nothing, so the tinygltf model has to outlive it.
  const uint8_t* data = nullptr;
  size_t count = 0;
  // Bytes from one element's start to the next; larger than the element itself when attributes are
  // interleaved.
  size_t stride = 0;
  int componentType = 0;
  int componentSize = 0;
  int components = 0;
  // Integer components then stand for fractions, 0 to 1 when unsigned and -1 to 1 when signed.
  // Some readers set this themselves after the checks.
  bool normalized = false;

  // Does no range check of its own: callers keep i below count, which elements() has proved to lie
  // inside the buffer.
  const uint8_t* at(size_t i) const { return data + i * stride; }

  // One component as a float. Wider values are copied out with memcpy because a buffer offset need
  // not be aligned for their type.
  float number(size_t i, int k) const {
    const uint8_t* p = at(i) + static_cast<size_t>(k * componentSize);
    switch (componentType) {
      case TINYGLTF_COMPONENT_TYPE_FLOAT: {
        float f;
        std::memcpy(&f, p, 4);
        return f;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return normalized ? float(p[0]) / 255.f : float(p[0]);
      case TINYGLTF_COMPONENT_TYPE_BYTE: {
        const auto v = static_cast<int8_t>(p[0]);
        // A signed byte reaches -128, and -128 / 127 is about -1.008, so the result is held at -1.
        // The short case does the same.
        return normalized ? std::max(float(v) / 127.f, -1.f) : float(v);
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return normalized ? float(v) / 65535.f : float(v);
      }
      case TINYGLTF_COMPONENT_TYPE_SHORT: {
        int16_t v;
        std::memcpy(&v, p, 2);
        return normalized ? std::max(float(v) / 32767.f, -1.f) : float(v);
      }
      default: {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return float(v);
      }
    }
  }

  // Reads joint numbers and vertex indices without passing through float, which can't hold every
  // integer above 16777216. Only the width is looked at, so the component types must be unsigned,
  // as the callers' type lists ensure.
  uint32_t integer(size_t i, int k) const {
    const uint8_t* p = at(i) + static_cast<size_t>(k * componentSize);
    if (componentSize == 1) return p[0];
    if (componentSize == 2) {
      uint16_t v;
      std::memcpy(&v, p, 2);
      return v;
    }
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
  }

  // Components the file doesn't have keep the fill value: a VEC3 colour read as vec<4>(i, 1.f)
  // gets an alpha of 1. Extra components are ignored.
  template <int N>
  glm::vec<N, float> vec(size_t i, float fill = 0.f) const {
    glm::vec<N, float> v(fill);
    for (int k = 0; k < std::min(N, components); ++k) v[k] = number(i, k);
    return v;
  }
};

std::string inQuotes(const std::string& s) { return "\"" + s + "\""; }

// NaN fails here as well as infinity. The readers test before storing or dividing, since one NaN
// would spread through later sums.
bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(const glm::vec4& v) { return finite(glm::vec3(v)) && std::isfinite(v.w); }

// Used only to word the error messages of elements().
const char* typeName(int type) {
  switch (type) {
    case TINYGLTF_TYPE_SCALAR: return "SCALAR";
    case TINYGLTF_TYPE_VEC2: return "VEC2";
    case TINYGLTF_TYPE_VEC3: return "VEC3";
    case TINYGLTF_TYPE_VEC4: return "VEC4";
    case TINYGLTF_TYPE_MAT2: return "MAT2";
    case TINYGLTF_TYPE_MAT3: return "MAT3";
    case TINYGLTF_TYPE_MAT4: return "MAT4";
    default: return "unknown";
  }
}

// Vertex normals from the triangles around each vertex, weighted by their areas.
void computeNormals(MeshData& m) {
  // Needs valid indices, as positions are read unchecked. The cross product's length is twice the
  // triangle's area, so adding it unnormalised gives the weighting: a right triangle with legs of
  // 2 counts four times as much as one with legs of 1.
  m.normals.assign(m.positions.size(), glm::vec3(0.f));
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
    const glm::vec3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    m.normals[a] += n;
    m.normals[b] += n;
    m.normals[c] += n;
  }
  for (glm::vec3& n : m.normals) {
    const float l = glm::length(n);
    // Unused vertices, and those whose triangles cancel out or have no area, would divide by zero;
    // they point up instead.
    n = l > 1e-12f ? n / l : glm::vec3(0.f, 1.f, 0.f);
  }
}

// Tangents along +u from the uvs, for a normal map on a mesh the file gives none for.
void computeTangents(MeshData& m) {
  // Relies on normals and uvs being as long as positions, which readPrimitive ensures. For each
  // triangle it solves for the directions in which u and v grow, sums them per vertex, then makes
  // the u direction square to the normal.
  const size_t n = m.positions.size();
  std::vector<glm::vec3> alongU(n, glm::vec3(0.f)), alongV(n, glm::vec3(0.f));
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
    const glm::vec3 e1 = m.positions[b] - m.positions[a], e2 = m.positions[c] - m.positions[a];
    const glm::vec2 d1 = m.uvs[b] - m.uvs[a], d2 = m.uvs[c] - m.uvs[a];
    // Twice the signed area of the triangle in uv space. It is zero where the uvs collapse to a
    // line or a point, and such a triangle has no u direction to add.
    const float det = d1.x * d2.y - d2.x * d1.y;
    if (std::abs(det) < 1e-12f) continue;
    // With e1 = (2,0,0), e2 = (0,2,0), d1 = (1,0) and d2 = (0,1), det is 1, so u comes out as
    // (2,0,0) and v as (0,2,0): the movement in space for one unit of each uv axis.
    const glm::vec3 u = (e1 * d2.y - e2 * d1.y) / det;
    const glm::vec3 v = (e2 * d1.x - e1 * d2.x) / det;
    for (uint32_t k : {a, b, c}) {
      alongU[k] += u;
      alongV[k] += v;
    }
  }
  m.tangents.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const glm::vec3& normal = m.normals[i];
    // Takes out the part along the normal, leaving a vector that lies in the surface.
    glm::vec3 t = alongU[i] - normal * glm::dot(normal, alongU[i]);
    const float l = glm::length(t);
    if (l < 1e-12f) {
      // Any direction in the surface will do where the uvs say nothing.
      t = std::abs(normal.x) < 0.9f ? glm::cross(normal, glm::vec3(1.f, 0.f, 0.f)) : glm::cross(normal, glm::vec3(0.f, 1.f, 0.f));
      // The axis crossed with was chosen not to be nearly parallel to the normal, so the product
      // has a usable length, though not a length of one.
      t = glm::normalize(t);
    } else {
      t /= l;
    }
    // The sign that makes cross(normal, tangent) times w follow +v. Where the uvs are mirrored the
    // two point apart and w is -1.
    const float handedness = glm::dot(glm::cross(normal, t), alongV[i]) < 0.f ? -1.f : 1.f;
    m.tangents[i] = glm::vec4(t, handedness);
  }
}

// Triangle order for the vertex cache, then for overdraw, then vertices in the order the
// triangles use them (unused ones dropped).
void optimizeForDrawing(MeshData& m) {
  // Renumbers the vertices, so anything that holds vertex indices, such as detail levels, has to
  // be made afterwards.
  if (m.indices.empty()) return;
  const size_t n = m.positions.size();
  std::vector<uint32_t> cacheOrder(m.indices.size());
  // The first order goes to a separate list because the overdraw pass reads that list while
  // writing its result back into m.indices.
  meshopt_optimizeVertexCache(cacheOrder.data(), m.indices.data(), m.indices.size(), n);
  // The factor 1.05 lets the overdraw pass make vertex cache use at most about 5% worse in
  // exchange for less hidden drawing.
  meshopt_optimizeOverdraw(m.indices.data(), cacheOrder.data(), cacheOrder.size(), &m.positions[0].x, n,
                           sizeof(glm::vec3), 1.05f);
  std::vector<uint32_t> remap(n);
  // Numbers vertices by first use. With four vertices and indices 3, 1, 2 the remap sends 3 to 0,
  // 1 to 1 and 2 to 2; vertex 0 is dropped, used is 3 and the indices become 0, 1, 2.
  const size_t used = meshopt_optimizeVertexFetchRemap(remap.data(), m.indices.data(), m.indices.size(), n);
  meshopt_remapIndexBuffer(m.indices.data(), m.indices.data(), m.indices.size(), remap.data());
  // The same remap has to go over each attribute, or a vertex would mix values of different
  // vertices. An empty list means the attribute is absent and stays empty.
  auto reorder = [&](auto& values) {
    if (values.empty()) return;
    std::remove_reference_t<decltype(values)> out(used);
    meshopt_remapVertexBuffer(out.data(), values.data(), n, sizeof(values[0]), remap.data());
    values.swap(out);
  };
  reorder(m.positions);
  reorder(m.normals);
  reorder(m.colors);
  reorder(m.uvs);
  reorder(m.joints);
  reorder(m.weights);
  reorder(m.tangents);
}

// Appends every attribute of `from`; both have the same attributes.
void appendPrimitive(MeshData& to, const MeshData& from) {
  // Taken before the positions grow: if `to` holds 100 vertices, index 5 of `from` becomes 105.
  const auto base = static_cast<uint32_t>(to.positions.size());
  auto add = [](auto& a, const auto& b) { a.insert(a.end(), b.begin(), b.end()); };
  add(to.positions, from.positions);
  add(to.normals, from.normals);
  add(to.colors, from.colors);
  add(to.uvs, from.uvs);
  add(to.joints, from.joints);
  add(to.weights, from.weights);
  add(to.tangents, from.tangents);
  to.indices.reserve(to.indices.size() + from.indices.size());
  for (uint32_t i : from.indices) to.indices.push_back(base + i);
}

// Holds the state of one conversion. It is meant for a single build(), since the read steps append
// to the same out_, and a problem in any of them ends the build by exception.
class Builder {
 public:
  Builder(const tinygltf::Model& gltf, const std::string& source, const ModelPictures& pictures)
      : g_(gltf), source_(source), pictures_(pictures), out_(std::make_shared<ModelData>()) {
    out_->path = source;
  }

  // The order matters: readNodes fills newIndex_, which skins and animations translate through,
  // and readMeshes needs the finished skins to know how many joints a vertex may refer to.
  std::shared_ptr<ModelData> build() {
    readNodes();
    readSkins();
    readMeshes();
    readAnimations();
    return out_;
  }

 private:
  // Prefixes the source name so that the message tells which model is at fault. It doesn't return,
  // so code after a failed check can count on the condition checked.
  [[noreturn]] void fail(const std::string& problem) const { throw ModelError(source_ + ": " + problem); }

  // The negative test comes before the cast, because -1 as a size_t would be a huge number and the
  // message would lose its meaning.
  template <class Index>
  void checkIndex(Index index, size_t size, const std::string& what) const {
    if (index < 0 || static_cast<size_t>(index) >= size) {
      fail(what + " " + std::to_string(index) + " does not exist (the file has " + std::to_string(size) + ")");
    }
  }

  // Follows accessor, buffer view and buffer, checking each link before using it, and returns a
  // view whose `count` elements lie inside the buffer. The caller names the element and component
  // types it can read, so the readers need no type checks of their own.
  Elements elements(int index, const std::string& what, std::initializer_list<int> types,
                    std::initializer_list<int> componentTypes, size_t maxCount) const {
    checkIndex(index, g_.accessors.size(), what + ": accessor");
    const tinygltf::Accessor& a = g_.accessors[static_cast<size_t>(index)];
    const std::string where = what + " (accessor " + std::to_string(index) + ")";
    if (a.sparse.isSparse) fail(where + ": sparse accessors are not supported");
    if (std::find(types.begin(), types.end(), a.type) == types.end()) {
      std::string expected;
      for (int t : types) expected += (expected.empty() ? "" : " or ") + std::string(typeName(t));
      fail(where + ": holds " + typeName(a.type) + " elements, expected " + expected);
    }
    if (std::find(componentTypes.begin(), componentTypes.end(), a.componentType) == componentTypes.end()) {
      fail(where + ": component type " + std::to_string(a.componentType) + " is not supported here");
    }
    // Besides being useless, a count of zero would make `a.count - 1` in the range check below
    // wrap around.
    if (a.count == 0) fail(where + ": is empty");
    if (a.count > maxCount) {
      fail(where + ": holds " + std::to_string(a.count) + " elements, more than the " + std::to_string(maxCount) +
           " a model may have");
    }
    if (a.bufferView < 0) fail(where + ": has no buffer view");
    checkIndex(a.bufferView, g_.bufferViews.size(), where + ": buffer view");
    const tinygltf::BufferView& v = g_.bufferViews[static_cast<size_t>(a.bufferView)];
    checkIndex(v.buffer, g_.buffers.size(), "buffer view " + std::to_string(a.bufferView) + ": buffer");
    const tinygltf::Buffer& b = g_.buffers[static_cast<size_t>(v.buffer)];
    // Compares the length with what is left after the offset instead of adding the two, since a
    // sum of large values could wrap and pass. The subtraction is valid only because the offset is
    // tested first.
    if (v.byteOffset > b.data.size() || v.byteLength > b.data.size() - v.byteOffset) {
      fail("buffer view " + std::to_string(a.bufferView) + " (bytes " + std::to_string(v.byteOffset) + " to " +
           std::to_string(v.byteOffset + v.byteLength) + ") reaches past the end of buffer " +
           std::to_string(v.buffer) + " (" + std::to_string(b.data.size()) + " bytes)");
    }
    const int componentSize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    const int components = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
    const size_t elementSize = static_cast<size_t>(componentSize) * static_cast<size_t>(components);
    // A stride of zero means the elements are packed: VEC3 floats then step by 12 bytes.
    const size_t stride = v.byteStride ? v.byteStride : elementSize;
    if (stride < elementSize) {
      fail(where + ": byte stride " + std::to_string(stride) + " is less than one element (" +
           std::to_string(elementSize) + " bytes)");
    }
    // Both factors are bounded (stride by the view, count by maxCount): no overflow.
    if (a.byteOffset > v.byteLength || (a.count > 1 && stride > v.byteLength) ||
        a.byteOffset + stride * (a.count - 1) + elementSize > v.byteLength) {
      // The last element needs only its own size, not a full stride: three 12-byte elements at
      // stride 16 take 16 * 2 + 12 = 44 bytes.
      fail(where + ": " + std::to_string(a.count) + " elements from byte " + std::to_string(a.byteOffset) +
           " reach past the end of buffer view " + std::to_string(a.bufferView) + " (" +
           std::to_string(v.byteLength) + " bytes)");
    }
    Elements e;
    e.data = b.data.data() + v.byteOffset + a.byteOffset;
    e.count = a.count;
    e.stride = stride;
    e.componentType = a.componentType;
    e.componentSize = componentSize;
    e.components = components;
    e.normalized = a.normalized;
    return e;
  }

  // ---- nodes ----

  void readNodes() {
    // Checks that the file's nodes form proper trees, picks the single root, and stores that
    // root's tree in out_->nodes. Parents and cycles are settled first because the renumbering
    // walk below has no guard of its own against loops.
    const auto& src = g_.nodes;
    if (src.empty()) fail("has no nodes");
    if (src.size() > ModelLimits::kNodes) {
      fail("has " + std::to_string(src.size()) + " nodes, more than the " + std::to_string(ModelLimits::kNodes) +
           " a model may have");
    }
    const int count = static_cast<int>(src.size());
    // By the file's own node numbers, with -1 for a node without a parent.
    std::vector<int> parent(src.size(), -1);
    for (int i = 0; i < count; ++i) {
      for (int c : src[static_cast<size_t>(i)].children) {
        checkIndex(c, src.size(), "node " + std::to_string(i) + ": child node");
        if (c == i) fail("node " + std::to_string(i) + " is its own child (a node cycle)");
        // Also catches a child listed twice under the same node.
        if (parent[static_cast<size_t>(c)] >= 0) {
          fail("node " + std::to_string(c) + " has two parents (nodes " + std::to_string(parent[static_cast<size_t>(c)]) +
               " and " + std::to_string(i) + ")");
        }
        parent[static_cast<size_t>(c)] = i;
      }
    }
    // With one parent each, a node that no parentless node reaches sits in a cycle.
    std::vector<int> reached;
    // The list serves as its own queue: it starts with the parentless nodes and grows as their
    // children are added. A node has at most one parent, so none is added twice and the walk ends.
    for (int i = 0; i < count; ++i) {
      if (parent[static_cast<size_t>(i)] < 0) reached.push_back(i);
    }
    for (size_t k = 0; k < reached.size(); ++k) {
      for (int c : src[static_cast<size_t>(reached[k])].children) reached.push_back(c);
    }
    if (reached.size() < src.size()) {
      // With 0 holding 1, and 2 and 3 holding each other, only 0 and 1 are reached, and the
      // message names node 2, the first one missed.
      std::vector<bool> seen(src.size(), false);
      for (int r : reached) seen[static_cast<size_t>(r)] = true;
      const auto lost = std::find(seen.begin(), seen.end(), false) - seen.begin();
      fail("node " + std::to_string(lost) + " is part of a node cycle");
    }

    std::vector<int> roots;
    // When there are scenes, only the default one counts, or the first if none is named. Nodes
    // outside its tree are still checked above but don't enter the model.
    if (!g_.scenes.empty()) {
      const int scene = g_.defaultScene >= 0 ? g_.defaultScene : 0;
      checkIndex(scene, g_.scenes.size(), "the default scene");
      for (int r : g_.scenes[static_cast<size_t>(scene)].nodes) {
        checkIndex(r, src.size(), "scene " + std::to_string(scene) + ": root node");
        // A root inside another node's tree would lose that parent's transform.
        if (parent[static_cast<size_t>(r)] >= 0) {
          fail("scene root node " + std::to_string(r) + " is also a child of node " +
               std::to_string(parent[static_cast<size_t>(r)]));
        }
        // A root listed twice counts once, so it doesn't trip the single-root rule below.
        if (std::find(roots.begin(), roots.end(), r) == roots.end()) roots.push_back(r);
      }
    } else {
      for (int i = 0; i < count; ++i) {
        if (parent[static_cast<size_t>(i)] < 0) roots.push_back(i);
      }
    }
    if (roots.size() != 1) {
      std::string names;
      for (int r : roots) names += (names.empty() ? "" : ", ") + inQuotes(nodeName(r));
      fail("has " + std::to_string(roots.size()) + " root nodes" + (names.empty() ? "" : " (" + names + ")") +
           "; a model needs exactly one");
    }

    // Parents first, so that a node's parent is always built before it.
    newIndex_.assign(src.size(), -1);
    // order[k] is the file number of the model's node k, and newIndex_ is the reverse. For root 5
    // with children 2 and 7, order is 5, 2, 7 and newIndex_ gives 5 the index 0, 2 the index 1 and
    // 7 the index 2.
    std::vector<int> order{roots.front()};
    newIndex_[static_cast<size_t>(roots.front())] = 0;
    for (size_t k = 0; k < order.size(); ++k) {
      for (int c : src[static_cast<size_t>(order[k])].children) {
        newIndex_[static_cast<size_t>(c)] = static_cast<int>(order.size());
        order.push_back(c);
      }
    }
    out_->nodes.resize(order.size());
    for (size_t k = 0; k < order.size(); ++k) {
      const int old = order[k];
      const tinygltf::Node& n = src[static_cast<size_t>(old)];
      ModelNode& node = out_->nodes[k];
      node.name = nodeName(old);
      // The slash separates names in node paths, so a name holding one would make a path
      // ambiguous.
      if (node.name.find('/') != std::string::npos) fail("node " + inQuotes(node.name) + ": a name may not hold \"/\"");
      const int p = parent[static_cast<size_t>(old)];
      // The root keeps an empty path and its children start theirs with their bare name. Under a
      // root \"Deer\", node \"Head\" in \"Body\" has the path \"Body/Head\"; the root's name isn't
      // part of it.
      if (k > 0) {
        node.parent = newIndex_[static_cast<size_t>(p)];
        const ModelNode& up = out_->nodes[static_cast<size_t>(node.parent)];
        node.path = up.path.empty() ? node.name : up.path + "/" + node.name;
        node.depth = up.depth + 1;
      }
      for (int c : n.children) node.children.push_back(newIndex_[static_cast<size_t>(c)]);
      readTransform(n, node);
      if (n.mesh >= 0) checkIndex(n.mesh, g_.meshes.size(), "node " + inQuotes(node.name) + ": mesh");
      if (n.skin >= 0) checkIndex(n.skin, g_.skins.size(), "node " + inQuotes(node.name) + ": skin");
      // Mesh and skin numbers stay the file's own, because out_->meshes and out_->skins keep the
      // file's order.
      node.mesh = n.mesh >= 0 ? n.mesh : -1;
      node.skin = n.skin >= 0 ? n.skin : -1;
    }
    // Unique names among siblings make each path lead to one node. The names compared include
    // generated ones, so an unnamed node 3 clashes with a sibling really called \"Node3\".
    for (const ModelNode& node : out_->nodes) {
      std::unordered_set<std::string> names;
      for (int c : node.children) {
        const std::string& name = out_->nodes[static_cast<size_t>(c)].name;
        if (!names.insert(name).second) {
          fail("node " + inQuotes(node.name) + " has two children named " + inQuotes(name) +
               " (parts are found by name)");
        }
      }
    }
  }

  // An unnamed node is called after its number in the file, not its new index, so error messages
  // lead back to the source.
  std::string nodeName(int index) const {
    const std::string& name = g_.nodes[static_cast<size_t>(index)].name;
    return name.empty() ? "Node" + std::to_string(index) : name;
  }

  // A matrix, when present, is used alone; otherwise translation, rotation and scale are each
  // optional, and a missing one leaves the ModelNode default in place.
  void readTransform(const tinygltf::Node& n, ModelNode& node) const {
    const std::string where = "node " + inQuotes(node.name);
    auto allFinite = [](const std::vector<double>& v) {
      return std::all_of(v.begin(), v.end(), [](double d) { return std::isfinite(d); });
    };
    if (!n.matrix.empty()) {
      if (n.matrix.size() != 16 || !allFinite(n.matrix)) fail(where + ": \"matrix\" needs 16 finite numbers");
      glm::mat4 m;
      // Both glTF and glm store matrices column by column, so the 16 numbers are copied straight
      // across.
      for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = static_cast<float>(n.matrix[static_cast<size_t>(i)]);
      glm::vec3 skew;
      glm::vec4 perspective;
      // Fails on a matrix that can't be split up, for instance one that scales an axis to zero.
      if (!glm::decompose(m, node.scale, node.rotation, node.position, skew, perspective)) {
        fail(where + ": \"matrix\" is not a position, rotation and scale");
      }
      node.rotation = glm::normalize(node.rotation);
      return;
    }
    if (!n.translation.empty()) {
      if (n.translation.size() != 3 || !allFinite(n.translation)) fail(where + ": \"translation\" needs 3 finite numbers");
      node.position = glm::vec3(n.translation[0], n.translation[1], n.translation[2]);
    }
    if (!n.rotation.empty()) {
      if (n.rotation.size() != 4 || !allFinite(n.rotation)) fail(where + ": \"rotation\" needs 4 finite numbers");
      // The file stores x, y, z, w, while this glm constructor takes w first.
      const glm::quat q(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                        static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2]));
      // Normalising a quaternion of almost no length would divide by about zero and give no usable
      // turn.
      if (glm::length(q) < 1e-6f) fail(where + ": \"rotation\" is not a rotation (zero length)");
      node.rotation = glm::normalize(q);
    }
    if (!n.scale.empty()) {
      if (n.scale.size() != 3 || !allFinite(n.scale)) fail(where + ": \"scale\" needs 3 finite numbers");
      node.scale = glm::vec3(n.scale[0], n.scale[1], n.scale[2]);
    }
  }

  // ---- skins ----

  void readSkins() {
    // Joints stay in the order the file lists them, since a vertex's JOINTS_0 values are positions
    // in that list; only the node numbers they hold are translated.
    for (size_t s = 0; s < g_.skins.size(); ++s) {
      const tinygltf::Skin& src = g_.skins[s];
      const std::string where = "skin " + std::to_string(s);
      if (src.joints.empty()) fail(where + " has no joints");
      if (src.joints.size() > ModelLimits::kJoints) {
        fail(where + " has " + std::to_string(src.joints.size()) + " joints, more than the " +
             std::to_string(ModelLimits::kJoints) + " a skin may have");
      }
      ModelSkin skin;
      // From a node's index in the model to its place in this skin's joint list; used to refuse
      // duplicates and to find parent joints.
      std::unordered_map<int, int> entryOfNode;
      for (int j : src.joints) {
        checkIndex(j, g_.nodes.size(), where + ": joint node");
        const int node = newIndex_[static_cast<size_t>(j)];
        if (node < 0) fail(where + ": joint node " + std::to_string(j) + " is not in the model's node tree");
        if (!entryOfNode.emplace(node, static_cast<int>(skin.joints.size())).second) {
          fail(where + ": joint node " + std::to_string(j) + " is listed twice");
        }
        skin.joints.push_back(node);
        skin.jointPaths.push_back(out_->nodes[static_cast<size_t>(node)].path);
      }
      // Joints keep the identity when the file gives no inverse bind matrices.
      skin.inverseBind.assign(skin.joints.size(), glm::mat4(1.f));
      if (src.inverseBindMatrices >= 0) {
        const Elements e = elements(src.inverseBindMatrices, where + " inverse bind matrices", {TINYGLTF_TYPE_MAT4},
                                    {TINYGLTF_COMPONENT_TYPE_FLOAT}, ModelLimits::kJoints);
        // Too few matrices are refused, while surplus ones are left unread.
        if (e.count < skin.joints.size()) {
          fail(where + ": " + std::to_string(e.count) + " inverse bind matrices for " +
               std::to_string(skin.joints.size()) + " joints");
        }
        for (size_t j = 0; j < skin.joints.size(); ++j) {
          for (int k = 0; k < 16; ++k) {
            const float v = e.number(j, k);
            if (!std::isfinite(v)) fail(where + ": inverse bind matrix " + std::to_string(j) + " is not finite");
            glm::value_ptr(skin.inverseBind[j])[k] = v;
          }
        }
      }
      // Only the direct parent node is looked up. A joint whose parent isn't in the skin gets -1,
      // even if a node further up is a joint.
      for (int node : skin.joints) {
        const int parent = out_->nodes[static_cast<size_t>(node)].parent;
        auto it = parent >= 0 ? entryOfNode.find(parent) : entryOfNode.end();
        skin.parentJoint.push_back(it == entryOfNode.end() ? -1 : it->second);
      }
      // Joint positions sorted by node depth, so that going through `order` meets a parent before
      // its children whatever the file's order. Depths 3, 1, 2 give the order 1, 2, 0.
      skin.order.resize(skin.joints.size());
      for (size_t j = 0; j < skin.order.size(); ++j) skin.order[j] = static_cast<int>(j);
      std::stable_sort(skin.order.begin(), skin.order.end(), [&](int a, int b) {
        return out_->nodes[static_cast<size_t>(skin.joints[static_cast<size_t>(a)])].depth <
               out_->nodes[static_cast<size_t>(skin.joints[static_cast<size_t>(b)])].depth;
      });
      out_->skins.push_back(std::move(skin));
    }
  }

  // ---- meshes ----

  void readMeshes() {
    // Has one entry per file mesh, so a node's mesh number can index it directly. Meshes that no
    // node shows are built too, just without a skin or depth taken from a node.
    out_->meshes.resize(g_.meshes.size());
    std::vector<bool> placed(g_.meshes.size(), false);
    for (const ModelNode& node : out_->nodes) {
      // The first node showing a mesh decides its skin and where its instance root is.
      if (node.mesh < 0 || placed[static_cast<size_t>(node.mesh)]) continue;
      placed[static_cast<size_t>(node.mesh)] = true;
      ModelMeshData& mesh = out_->meshes[static_cast<size_t>(node.mesh)];
      mesh.skin = node.skin;
      mesh.nodeDepth = node.depth;
    }
    for (size_t m = 0; m < g_.meshes.size(); ++m) {
      const tinygltf::Mesh& src = g_.meshes[m];
      ModelMeshData& mesh = out_->meshes[m];
      mesh.name = src.name.empty() ? "Mesh" + std::to_string(m) : src.name;
      // Zero tells readPrimitive that the mesh has no skin, and a primitive with joints is then
      // refused.
      const size_t joints = mesh.skin >= 0 ? out_->skins[static_cast<size_t>(mesh.skin)].joints.size() : 0;
      // These three lists run in parallel, one entry per distinct material. Primitives with
      // materials 2, 5, 2 give two surfaces, the first holding the first and third primitives.
      // Primitives without a material have -1 and are grouped the same way.
      std::vector<int> materials;
      std::vector<MeshData> merged;
      std::vector<bool> allTangents;
      for (size_t p = 0; p < src.primitives.size(); ++p) {
        const std::string where = "mesh " + inQuotes(mesh.name) + " primitive " + std::to_string(p);
        MeshData prim = readPrimitive(src.primitives[p], where, joints);
        const int material = src.primitives[p].material;
        auto it = std::find(materials.begin(), materials.end(), material);
        if (it == materials.end()) {
          materials.push_back(material);
          allTangents.push_back(!prim.tangents.empty());
          merged.push_back(std::move(prim));
          continue;
        }
        const size_t group = static_cast<size_t>(it - materials.begin());
        MeshData& to = merged[group];
        // Appending rigid vertices to skinned ones would leave the joint and weight lists shorter
        // than the positions.
        if (to.skinned() != prim.skinned()) fail(where + ": skinned and rigid primitives share a material");
        // Tangents are kept for a group only if all its primitives have them. Once one lacks them,
        // both sides drop theirs before the append, which keeps the list from covering only some
        // of the vertices.
        if (to.tangents.empty() != prim.tangents.empty()) {
          allTangents[group] = false;
          to.tangents.clear();
          prim.tangents.clear();
        }
        appendPrimitive(to, prim);
      }
      for (size_t k = 0; k < merged.size(); ++k) {
        ModelSurface surface = readMaterial(materials[k]);
        MeshData& data = merged[k];
        if (!allTangents[k]) data.tangents.clear();
        // Vertex order must be final before the detail levels are built, as they index these same
        // vertices. Tangents come after the reorder too, so they are worked out only for vertices
        // still in use.
        optimizeForDrawing(data);
        if (surface.maps.normal && data.tangents.empty()) computeTangents(data);
        buildDetailLevels(data);
        // Moves the data out and shares it as const, so `data` must not be read after this.
        surface.mesh = std::make_shared<const MeshData>(std::move(data));
        mesh.surfaces.push_back(std::move(surface));
      }
    }
  }

  // elements() was already given the position count as its upper limit, so what this mostly
  // catches is an attribute with too few values.
  void sameCount(const Elements& e, size_t count, const std::string& what) const {
    if (e.count != count) {
      fail(what + " has " + std::to_string(e.count) + " elements for " + std::to_string(count) + " positions");
    }
  }

  // Reads one primitive into a triangle list with normals, uvs and colours for each vertex.
  // Tangents, joints and weights stay empty when the file has none. `joints` is the size of the
  // mesh's skin, or 0 without one.
  MeshData readPrimitive(const tinygltf::Primitive& p, const std::string& where, size_t joints) const {
    // A negative mode means the file set none, and glTF then takes triangles.
    const int mode = p.mode < 0 ? TINYGLTF_MODE_TRIANGLES : p.mode;
    if (mode != TINYGLTF_MODE_TRIANGLES && mode != TINYGLTF_MODE_TRIANGLE_STRIP && mode != TINYGLTF_MODE_TRIANGLE_FAN) {
      fail(where + ": primitive mode " + std::to_string(mode) + " (points or lines) is not supported, only triangles");
    }
    auto attribute = [&](const char* name) {
      auto it = p.attributes.find(name);
      return it == p.attributes.end() ? -1 : it->second;
    };
    const int position = attribute("POSITION");
    if (position < 0) fail(where + ": has no POSITION attribute");
    const Elements pos = elements(position, where + " POSITION", {TINYGLTF_TYPE_VEC3}, {TINYGLTF_COMPONENT_TYPE_FLOAT},
                                  ModelLimits::kVertices);
    // The vertex count, which the other attributes have to match and the indices have to stay
    // below.
    const size_t n = pos.count;
    MeshData m;
    m.positions.resize(n);
    for (size_t i = 0; i < n; ++i) {
      m.positions[i] = pos.vec<3>(i);
      if (!finite(m.positions[i])) fail(where + ": position " + std::to_string(i) + " is not finite");
    }
    // The encodings glTF allows for uvs, colours and weights: floats, or unsigned integers
    // standing for 0 to 1.
    const std::initializer_list<int> unitTypes = {TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE,
                                                  TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT};
    if (const int a = attribute("NORMAL"); a >= 0) {
      const Elements e = elements(a, where + " NORMAL", {TINYGLTF_TYPE_VEC3}, {TINYGLTF_COMPONENT_TYPE_FLOAT}, n);
      sameCount(e, n, where + " NORMAL");
      m.normals.resize(n);
      for (size_t i = 0; i < n; ++i) {
        const glm::vec3 v = e.vec<3>(i);
        const float l = glm::length(v);
        // Lengths are put back to one. A zero or non-finite normal becomes up rather than failing
        // the model, unlike a bad position.
        m.normals[i] = finite(v) && l > 1e-12f ? v / l : glm::vec3(0.f, 1.f, 0.f);
      }
    }
    // Filled even without TEXCOORD_0, so that primitives can be merged and computeTangents can
    // read the list.
    m.uvs.assign(n, glm::vec2(0.f));
    if (const int a = attribute("TEXCOORD_0"); a >= 0) {
      Elements e = elements(a, where + " TEXCOORD_0", {TINYGLTF_TYPE_VEC2}, unitTypes, n);
      sameCount(e, n, where + " TEXCOORD_0");
      // Integer uvs are taken as fractions even if the accessor doesn't say so: byte 255 reads as
      // 1, not 255. Floats are unaffected. Colours and weights are treated alike.
      e.normalized = true;
      for (size_t i = 0; i < n; ++i) m.uvs[i] = e.vec<2>(i);
    }
    // White leaves the surface's own colour unchanged where colours multiply, and it is the value
    // for a primitive without COLOR_0.
    m.colors.assign(n, glm::vec4(1.f));
    if (const int a = attribute("COLOR_0"); a >= 0) {
      Elements e = elements(a, where + " COLOR_0", {TINYGLTF_TYPE_VEC3, TINYGLTF_TYPE_VEC4}, unitTypes, n);
      sameCount(e, n, where + " COLOR_0");
      e.normalized = true;
      for (size_t i = 0; i < n; ++i) m.colors[i] = e.vec<4>(i, 1.f);
    }
    if (const int a = attribute("TANGENT"); a >= 0) {
      const Elements e = elements(a, where + " TANGENT", {TINYGLTF_TYPE_VEC4}, {TINYGLTF_COMPONENT_TYPE_FLOAT}, n);
      sameCount(e, n, where + " TANGENT");
      m.tangents.resize(n);
      for (size_t i = 0; i < n; ++i) m.tangents[i] = e.vec<4>(i);
    }
    const int jointAttr = attribute("JOINTS_0"), weightAttr = attribute("WEIGHTS_0");
    if ((jointAttr >= 0) != (weightAttr >= 0)) fail(where + ": JOINTS_0 and WEIGHTS_0 come together");
    if (jointAttr >= 0) {
      if (joints == 0) fail(where + ": has joints, but no node gives its mesh a skin");
      const Elements j = elements(jointAttr, where + " JOINTS_0", {TINYGLTF_TYPE_VEC4},
                                  {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT}, n);
      Elements w = elements(weightAttr, where + " WEIGHTS_0", {TINYGLTF_TYPE_VEC4}, unitTypes, n);
      sameCount(j, n, where + " JOINTS_0");
      sameCount(w, n, where + " WEIGHTS_0");
      w.normalized = true;
      m.joints.resize(n);
      m.weights.resize(n);
      for (size_t i = 0; i < n; ++i) {
        glm::vec4 weight = w.vec<4>(i);
        // Non-finite weights become zero as a whole and negative ones are raised to zero, so the
        // sum below can be trusted as a divisor once it passes its test.
        if (!finite(weight)) weight = glm::vec4(0.f);
        weight = glm::max(weight, glm::vec4(0.f));
        for (int k = 0; k < 4; ++k) {
          // Checked even where the weight is zero, so that each stored joint number is a valid
          // place in the skin's list.
          const uint32_t joint = j.integer(i, k);
          if (joint >= joints) {
            fail(where + ": vertex " + std::to_string(i) + " uses joint " + std::to_string(joint) + ", beyond the skin's " +
                 std::to_string(joints) + " joints");
          }
          // Loses nothing, as the accessor may hold only 8-bit or 16-bit joint numbers.
          m.joints[i][k] = static_cast<uint16_t>(joint);
        }
        const float sum = weight.x + weight.y + weight.z + weight.w;
        // Scaled to add up to one: 0.5 and 0.25 become about 0.667 and 0.333. With almost no
        // weight at all, the vertex follows its first listed joint entirely.
        m.weights[i] = sum > 1e-6f ? weight / sum : glm::vec4(1.f, 0.f, 0.f, 0.f);
      }
    }
    std::vector<uint32_t> indices;
    if (p.indices >= 0) {
      const Elements e = elements(p.indices, where + " indices", {TINYGLTF_TYPE_SCALAR},
                                  {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                                   TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT},
                                  ModelLimits::kIndices);
      indices.resize(e.count);
      for (size_t i = 0; i < e.count; ++i) {
        indices[i] = e.integer(i, 0);
        // The normal, tangent and reorder steps look vertices up without checks and depend on this
        // one.
        if (indices[i] >= n) {
          fail(where + ": index " + std::to_string(indices[i]) + " (at " + std::to_string(i) + ") is out of range (" +
               std::to_string(n) + " vertices)");
        }
      }
    } else {
      // Without an index list the vertices are used in the order they are stored.
      indices.resize(n);
      for (size_t i = 0; i < n; ++i) indices[i] = static_cast<uint32_t>(i);
    }
    if (mode == TINYGLTF_MODE_TRIANGLES) {
      if (indices.size() % 3 != 0) fail(where + ": " + std::to_string(indices.size()) + " indices are not whole triangles");
      m.indices = std::move(indices);
    } else {
      // Unrolls strips and fans into separate triangles. A strip 0, 1, 2, 3 gives (0,1,2) and
      // (2,1,3); a fan gives (0,1,2) and (0,2,3). Fewer than three indices give no triangles.
      for (size_t i = 0; i + 2 < indices.size(); ++i) {
        uint32_t a = indices[i], b = indices[i + 1];
        const uint32_t c = indices[i + 2];
        if (mode == TINYGLTF_MODE_TRIANGLE_FAN) {
          a = indices[0];
          b = indices[i + 1];
        } else if (i % 2 == 1) {
          std::swap(a, b);  // every other triangle of a strip turns the other way
        }
        // Strips often repeat a vertex to jump to a new place, which makes triangles without area.
        // Skipping them doesn't upset the turning above, since that goes by the position i and not
        // by the triangles kept.
        if (a == b || b == c || a == c) continue;
        m.indices.insert(m.indices.end(), {a, b, c});
      }
    }
    // Has to wait until the indices are a plain triangle list, which is what computeNormals walks
    // through.
    if (m.normals.empty()) computeNormals(m);
    return m;
  }

  // ---- materials and pictures ----

  ModelSurface readMaterial(int index) {
    // Fills everything of a surface except its mesh, which readMeshes adds. Without a material the
    // ModelSurface defaults stay, under the name \"(default)\".
    ModelSurface s;
    if (index < 0) {
      s.material = "(default)";
      return s;
    }
    checkIndex(index, g_.materials.size(), "material");
    const tinygltf::Material& m = g_.materials[static_cast<size_t>(index)];
    s.material = m.name.empty() ? "Material" + std::to_string(index) : m.name;
    const std::string where = "material " + inQuotes(s.material);
    const auto& pbr = m.pbrMetallicRoughness;
    if (pbr.baseColorFactor.size() == 4) {
      for (int k = 0; k < 4; ++k) s.color[k] = static_cast<float>(pbr.baseColorFactor[static_cast<size_t>(k)]);
      if (!finite(s.color)) fail(where + ": the base colour is not finite");
    }
    // Out-of-range factors are clamped to 0 to 1, but NaN has to be refused first because clamp
    // would let it through.
    auto unit = [&](double v, const char* what) {
      if (!std::isfinite(v)) fail(where + ": " + what + " is not finite");
      return static_cast<float>(std::clamp(v, 0.0, 1.0));
    };
    s.maps.metallic = unit(pbr.metallicFactor, "the metallic factor");
    s.maps.roughness = unit(pbr.roughnessFactor, "the roughness factor");
    s.maps.baseColor = picture(pbr.baseColorTexture.index, where + " base colour");
    s.maps.metallicRoughness = picture(pbr.metallicRoughnessTexture.index, where + " metallic-roughness");
    s.maps.normal = picture(m.normalTexture.index, where + " normal map");
    return s;
  }

  // Goes from texture to image number to the picture already decoded under that number. No texture
  // gives null; a texture whose picture is missing is an error. Materials using the same image
  // share one ImageData.
  std::shared_ptr<const ImageData> picture(int texture, const std::string& what) {
    if (texture < 0) return nullptr;
    checkIndex(texture, g_.textures.size(), what + ": texture");
    const int source = g_.textures[static_cast<size_t>(texture)].source;
    if (source < 0) fail(what + ": texture " + std::to_string(texture) + " has no PNG or JPEG picture");
    checkIndex(source, g_.images.size(), what + ": picture");
    const auto at = static_cast<size_t>(source);
    // The picture list may be shorter than the file's image list or hold null entries; both count
    // as unreadable. Only pictures a material uses are tested, so a broken unused one does no
    // harm.
    if (at >= pictures_.size() || !pictures_[at]) {
      const tinygltf::Image& image = g_.images[at];
      fail(what + ": picture " + std::to_string(source) + (image.uri.empty() ? "" : " (" + image.uri + ")") +
           " could not be read");
    }
    return pictures_[at];
  }

  // ---- animations ----

  void readAnimations() {
    // Counts keys over all animations together, since the limit is for the whole model and not for
    // one clip.
    size_t keys = 0;
    const std::string& rootName = out_->root().name;
    for (size_t a = 0; a < g_.animations.size(); ++a) {
      const tinygltf::Animation& src = g_.animations[a];
      auto clip = std::make_shared<AnimationClip>();
      clip->name = src.name.empty() ? "Animation" + std::to_string(a) : src.name;
      const std::string where = "animation " + inQuotes(clip->name);
      // Two unnamed clips can't collide, but a generated name such as \"Animation1\" can match one
      // given in the file.
      for (const auto& other : out_->clips) {
        if (other->name == clip->name) fail(where + ": two animations have this name");
      }
      // Model files say nothing of looping; an exporter may leave {"loop": false} in the extras.
      clip->loop = true;
      // Only a real boolean is heeded; a value such as 0 leaves the clip looping.
      if (src.extras.IsObject() && src.extras.Has("loop") && src.extras.Get("loop").IsBool()) {
        clip->loop = src.extras.Get("loop").Get<bool>();
      }
      for (size_t c = 0; c < src.channels.size(); ++c) {
        const tinygltf::AnimationChannel& ch = src.channels[c];
        if (ch.target_path == "weights") continue;  // shape keys: not used by the game
        const std::string at = where + " channel " + std::to_string(c);
        if (ch.target_path != "translation" && ch.target_path != "rotation" && ch.target_path != "scale") {
          fail(at + ": unknown target " + inQuotes(ch.target_path));
        }
        checkIndex(ch.target_node, g_.nodes.size(), at + ": node");
        // A channel aimed at a node outside the root's tree has nothing to move in the model, so
        // it is an error rather than skipped.
        const int node = newIndex_[static_cast<size_t>(ch.target_node)];
        if (node < 0) fail(at + ": node " + std::to_string(ch.target_node) + " is not in the model's node tree");
        checkIndex(ch.sampler, src.samplers.size(), at + ": sampler");
        const tinygltf::AnimationSampler& s = src.samplers[static_cast<size_t>(ch.sampler)];
        // Stays linear when the file names no interpolation, which is glTF's default.
        KeyBlend blend = KeyBlend::Linear;
        if (s.interpolation == "STEP") {
          blend = KeyBlend::Step;
        } else if (s.interpolation == "CUBICSPLINE") {
          fail(at + ": cubic spline keys are not supported (export linear or step keys)");
        } else if (!s.interpolation.empty() && s.interpolation != "LINEAR") {
          fail(at + ": unknown interpolation " + inQuotes(s.interpolation));
        }
        const bool rotation = ch.target_path == "rotation";
        const Elements in = elements(s.input, at + " key times", {TINYGLTF_TYPE_SCALAR}, {TINYGLTF_COMPONENT_TYPE_FLOAT},
                                     ModelLimits::kKeys);
        const Elements out = elements(s.output, at + " key values", {rotation ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3},
                                      {TINYGLTF_COMPONENT_TYPE_FLOAT}, ModelLimits::kKeys);
        if (out.count != in.count) {
          fail(at + ": " + std::to_string(in.count) + " key times for " + std::to_string(out.count) + " values");
        }
        // Each channel's count is already limited by elements(), and the total is tested after
        // every addition, so it can't wrap.
        keys += in.count;
        if (keys > ModelLimits::kKeys) {
          fail("has more than the " + std::to_string(ModelLimits::kKeys) + " animation keys a model may have");
        }
        const ModelNode& target = out_->nodes[static_cast<size_t>(node)];
        // Track names begin with the root's name, unlike ModelNode::path: \"Body/Head\" under root
        // \"Deer\" becomes \"Deer/Body/Head\", and the root itself is just \"Deer\".
        const std::string part = target.path.empty() ? rootName : rootName + "/" + target.path;
        AnimationTrack* track = nullptr;
        for (auto& t : clip->tracks) {
          // Channels for the position, rotation and scale of one node are gathered in a single
          // track.
          if (t.part == part) track = &t;
        }
        if (!track) {
          track = &clip->tracks.emplace_back();
          track->part = part;
        }
        // A non-empty list means an earlier channel filled it, because elements() refuses
        // accessors without elements.
        const bool taken = rotation ? !track->rotations.empty()
                                    : (ch.target_path == "scale" ? !track->scales.empty() : !track->positions.empty());
        if (taken) fail(at + ": animates the " + ch.target_path + " of node " + inQuotes(target.name) + " twice");
        // Starts below zero so that a first key at 0 s passes the strictly increasing test.
        float last = -1.f;
        for (size_t i = 0; i < in.count; ++i) {
          const float t = in.number(i, 0);
          if (!std::isfinite(t) || t < 0.f) fail(at + ": key time " + std::to_string(i) + " is not a time from 0 on");
          if (t <= last) fail(at + ": key times do not increase (key " + std::to_string(i) + ")");
          last = t;
        }
        // The clip lasts until the latest key of any channel: channels ending at 0.8 s and 1.2 s
        // give 1.2 s.
        clip->length = std::max(clip->length, last);
        if (rotation) {
          track->rotationBlend = blend;
          track->rotations.reserve(in.count);
          for (size_t i = 0; i < in.count; ++i) {
            const glm::vec4 v = out.vec<4>(i);
            // File order is x, y, z, w; the constructor wants w first, as in readTransform.
            const glm::quat q(v.w, v.x, v.y, v.z);
            if (!finite(v) || glm::length(q) < 1e-6f) fail(at + ": key " + std::to_string(i) + " is not a rotation");
            track->rotations.push_back({in.number(i, 0), glm::normalize(q)});
          }
        } else {
          // Position and scale keys have the same shape, so one loop fills whichever list the
          // channel names; the blend is chosen in the same way.
          auto& list = ch.target_path == "scale" ? track->scales : track->positions;
          (ch.target_path == "scale" ? track->scaleBlend : track->positionBlend) = blend;
          list.reserve(in.count);
          for (size_t i = 0; i < in.count; ++i) {
            const glm::vec3 v = out.vec<3>(i);
            if (!finite(v)) fail(at + ": key " + std::to_string(i) + " is not finite");
            list.push_back({in.number(i, 0), v});
          }
        }
      }
      // A single pose at 0 s is refused here, as a clip needs some length to play through.
      if (!(clip->length > 0.f)) fail(where + " lasts no time (all its keys are at 0 s)");
      out_->clips.push_back(std::move(clip));
    }
  }

  // The three references belong to the caller of buildModel and have to stay alive while the build
  // runs.
  const tinygltf::Model& g_;
  const std::string& source_;
  const ModelPictures& pictures_;
  std::shared_ptr<ModelData> out_;
  std::vector<int> newIndex_;  // per file node: its index in out_->nodes, or -1 outside the root's tree
};

}  // namespace

// The builder lives only for this one expression. The result shares the decoded pictures but
// copies its geometry and keys, so the parsed glTF may be freed afterwards. Throws ModelError
// instead of returning a partly built model.
std::shared_ptr<ModelData> buildModel(const tinygltf::Model& gltf, const std::string& source,
                                      const ModelPictures& pictures) {
  return Builder(gltf, source, pictures).build();
}

}  // namespace wt
