#pragma once
// Small glTF files made by the tests: a builder that packs accessors into one binary buffer and
// writes .glb bytes, and the toy model the model tests share.
//
// The toy: root node "Model" with the joints "Root" (at the origin) and "Tip" (1 m up, its
// child), and the node "Skin" showing mesh "Strip": a skinned triangle strip 1 m wide and 2 m
// tall (rows at y = 0, 1, 2; the bottom row on Root, the middle shared, the top row on Tip),
// with a material of base colour (0.8, 0.5, 0.2) and a 2 x 2 picture. Animation "Bend" (1 s):
// Root turns linearly about +Z from 0 to 90 degrees; Tip's scale steps from 1 to 2 at 0.5 s.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <stb/stb_image_write.h>

namespace wt::test {

class GltfBuilder {
 public:
  nlohmann::json doc = {{"asset", {{"version", "2.0"}}}};
  std::vector<uint8_t> bin;

  // A buffer view over `bytes` (appended to the buffer, 4-byte aligned); its index.
  int addView(const void* bytes, size_t size) {
    while (bin.size() % 4) bin.push_back(0);
    const size_t at = bin.size();
    bin.resize(at + size);
    std::memcpy(bin.data() + at, bytes, size);
    doc["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", at}, {"byteLength", size}});
    return int(doc["bufferViews"].size()) - 1;
  }
  // An accessor over its own view; its index.
  template <class T>
  int addAccessor(const std::vector<T>& values, int componentType, const char* type, size_t count) {
    const int view = addView(values.data(), values.size() * sizeof(T));
    doc["accessors"].push_back(
        {{"bufferView", view}, {"componentType", componentType}, {"type", type}, {"count", count}});
    return int(doc["accessors"].size()) - 1;
  }
  int addFloats(const std::vector<float>& v, const char* type, int perElement) {
    return addAccessor(v, 5126, type, v.size() / size_t(perElement));
  }

  // The .glb bytes: header, JSON chunk, BIN chunk.
  std::string glb() const {
    nlohmann::json d = doc;
    d["buffers"] = {{{"byteLength", bin.size()}}};
    std::string json = d.dump();
    while (json.size() % 4) json += ' ';
    std::vector<uint8_t> data = bin;
    while (data.size() % 4) data.push_back(0);
    std::string out;
    auto u32 = [&](uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    out += "glTF";
    u32(2);
    u32(uint32_t(12 + 8 + json.size() + 8 + data.size()));
    u32(uint32_t(json.size()));
    out += "JSON";
    out += json;
    u32(uint32_t(data.size()));
    out.append("BIN\0", 4);
    out.append(reinterpret_cast<const char*>(data.data()), data.size());
    return out;
  }
};

// A PNG of w x h pixels, every one `rgb` (model files carry PNG pictures only).
inline std::string solidPng(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> rgb;
  for (int i = 0; i < w * h; ++i) rgb.insert(rgb.end(), {r, g, b});
  std::string out;
  stbi_write_png_to_func(
      [](void* context, void* data, int size) { static_cast<std::string*>(context)->append(static_cast<char*>(data), size); },
      &out, w, h, 3, rgb.data(), w * 3);
  return out;
}

inline GltfBuilder toyModel() {
  GltfBuilder g;
  auto& d = g.doc;
  d["scene"] = 0;
  d["scenes"] = {{{"nodes", {0}}}};
  d["nodes"] = {{{"name", "Model"}, {"children", {1, 3}}},
                {{"name", "Root"}, {"children", {2}}},
                {{"name", "Tip"}, {"translation", {0, 1, 0}}},
                {{"name", "Skin"}, {"mesh", 0}, {"skin", 0}}};
  const std::vector<float> positions = {-0.5f, 0, 0, 0.5f, 0, 0, -0.5f, 1, 0, 0.5f, 1, 0, -0.5f, 2, 0, 0.5f, 2, 0};
  const std::vector<float> normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
  const std::vector<float> uvs = {0, 1, 1, 1, 0, 0.5f, 1, 0.5f, 0, 0, 1, 0};
  const std::vector<uint8_t> joints = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  const std::vector<float> weights = {1, 0, 0, 0, 1, 0, 0, 0, 0.5f, 0.5f, 0, 0, 0.5f, 0.5f, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  const std::vector<uint16_t> indices = {0, 1, 2, 3, 4, 5};
  const int pos = g.addFloats(positions, "VEC3", 3);
  d["accessors"][size_t(pos)]["min"] = {-0.5, 0, 0};
  d["accessors"][size_t(pos)]["max"] = {0.5, 2, 0};
  const int nrm = g.addFloats(normals, "VEC3", 3);
  const int uv = g.addFloats(uvs, "VEC2", 2);
  const int jnt = g.addAccessor(joints, 5121, "VEC4", 6);
  const int wgt = g.addFloats(weights, "VEC4", 4);
  const int idx = g.addAccessor(indices, 5123, "SCALAR", 6);
  d["meshes"] = {{{"name", "Strip"},
                  {"primitives",
                   {{{"attributes", {{"POSITION", pos}, {"NORMAL", nrm}, {"TEXCOORD_0", uv}, {"JOINTS_0", jnt}, {"WEIGHTS_0", wgt}}},
                     {"indices", idx},
                     {"mode", 5},
                     {"material", 0}}}}}};
  const std::vector<float> inverseBind = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1,
                                          1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1};
  d["skins"] = {{{"joints", {1, 2}}, {"inverseBindMatrices", g.addFloats(inverseBind, "MAT4", 16)}}};
  const std::string picture = solidPng(2, 2, 255, 128, 0);
  const int pictureView = g.addView(picture.data(), picture.size());
  d["images"] = {{{"bufferView", pictureView}, {"mimeType", "image/bmp"}}};
  d["textures"] = {{{"source", 0}}};
  d["materials"] = {{{"name", "Fur"},
                     {"pbrMetallicRoughness",
                      {{"baseColorFactor", {0.8, 0.5, 0.2, 1}}, {"baseColorTexture", {{"index", 0}}}, {"roughnessFactor", 0.7}}}}};
  const float s = std::sqrt(0.5f);
  const int turnTimes = g.addFloats({0, 1}, "SCALAR", 1);
  const int turnKeys = g.addFloats({0, 0, 0, 1, 0, 0, s, s}, "VEC4", 4);
  const int growTimes = g.addFloats({0, 0.5f, 1}, "SCALAR", 1);
  const int growKeys = g.addFloats({1, 1, 1, 2, 2, 2, 2, 2, 2}, "VEC3", 3);
  d["animations"] = {{{"name", "Bend"},
                      {"samplers",
                       {{{"input", turnTimes}, {"output", turnKeys}, {"interpolation", "LINEAR"}},
                        {{"input", growTimes}, {"output", growKeys}, {"interpolation", "STEP"}}}},
                      {"channels",
                       {{{"sampler", 0}, {"target", {{"node", 1}, {"path", "rotation"}}}},
                        {{"sampler", 1}, {"target", {{"node", 2}, {"path", "scale"}}}}}}}};
  return g;
}

}  // namespace wt::test
