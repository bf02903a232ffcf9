// Model files: what the reader takes from a glTF file (nodes, meshes, skins, materials,
// pictures, animations), the cache per content path, and the one-line errors of malformed files.
#include <gtest/gtest.h>

#include <functional>

#include <glm/gtc/matrix_transform.hpp>

#include "ToyModel.h"
#include "engine/model/ModelAsset.h"
#include "engine/model/ModelFile.h"
#include "engine/scene/Content.h"
#include "support/TempDir.h"

namespace wt {
namespace {

using test::GltfBuilder;
using test::toyModel;

// GoogleTest builds a new fixture for each test, so files written by one test are not seen by
// another.
class ModelFileTest : public ::testing::Test {
 protected:
  // The name serves twice: as the path under the temporary folder, and as the name the reader puts
  // at the start of its error lines.
  std::shared_ptr<const ModelData> read(const std::string& name, const std::string& bytes) {
    return readModelFile(dir.write(name, bytes), name);
  }
  test::TempDir dir;
};

TEST_F(ModelFileTest, ReadsTheNodeTreeMeshSkinMaterialAndClips) {
  const auto model = read("toy.glb", toyModel().glb());
  ASSERT_EQ(model->nodes.size(), 4u);
  EXPECT_EQ(model->root().name, "Model");
  EXPECT_EQ(model->root().path, "");
  // The model's order differs from the file's: the toy document lists Tip at 2 and Skin at 3,
  // while the model goes level by level. Index 2 here is therefore the node with path Skin, the
  // one that carries the mesh.
  const ModelNode& tip = model->nodes[2];  // parents first: Model, Root, Skin, Tip
  EXPECT_EQ(model->nodes[1].path, "Root");
  EXPECT_EQ(model->nodes[2].path, "Skin");
  EXPECT_EQ(model->nodes[3].path, "Root/Tip");
  EXPECT_EQ(model->nodes[3].position, glm::vec3(0, 1, 0));
  EXPECT_EQ(tip.mesh, 0);

  ASSERT_EQ(model->meshes.size(), 1u);
  const ModelMeshData& strip = model->meshes[0];
  EXPECT_EQ(strip.name, "Strip");
  EXPECT_EQ(strip.skin, 0);
  // Skin sits directly under the root, which has depth 0.
  EXPECT_EQ(strip.nodeDepth, 1);
  ASSERT_EQ(strip.surfaces.size(), 1u);
  const ModelSurface& s = strip.surfaces[0];
  const MeshData& m = *s.mesh;
  EXPECT_TRUE(m.valid());
  // A strip of n vertices makes n - 2 triangles, so 6 give 4; the vertices themselves are not
  // duplicated by the conversion.
  EXPECT_EQ(m.triangleCount(), 4u);  // the strip of six vertices, as a list
  EXPECT_EQ(m.vertexCount(), 6u);
  ASSERT_TRUE(m.skinned());
  // Reordering for drawing keeps each vertex with its own attributes.
  for (size_t i = 0; i < m.vertexCount(); ++i) {
    // Vertex order may have changed, so the expected values are worked out from the height: the
    // bottom row follows joint 0 alone, the top row has joint 1 first, and what lies between is
    // shared half and half.
    const float y = m.positions[i].y;
    const glm::vec4 w = m.weights[i];
    if (y == 0.f) {
      EXPECT_EQ(w, glm::vec4(1, 0, 0, 0)) << i;
    } else if (y == 2.f) {
      EXPECT_EQ(m.joints[i].x, 1) << i;
    } else {
      EXPECT_FLOAT_EQ(w.x, 0.5f) << i;
    }
    // The expected value falls from 1 at y = 0 to 0 at y = 2.
    EXPECT_NEAR(m.uvs[i].y, 1.f - y / 2.f, 1e-6f) << i;
    EXPECT_EQ(m.normals[i], glm::vec3(0, 0, 1)) << i;
  }
  // Every triangle still faces +Z (counter-clockwise seen from the front), strip turns included.
  for (size_t t = 0; t < m.triangleCount(); ++t) {
    // A strip flips its winding at every second triangle. The conversion to a list has to swap two
    // corners there, or those triangles would give a negative z here and face away.
    const glm::vec3 a = m.positions[m.indices[3 * t]], b = m.positions[m.indices[3 * t + 1]],
                    c = m.positions[m.indices[3 * t + 2]];
    EXPECT_GT(glm::cross(b - a, c - a).z, 0.f) << t;
  }
  EXPECT_EQ(s.material, "Fur");
  EXPECT_NEAR(s.color.g, 0.5f, 1e-6f);
  EXPECT_FLOAT_EQ(s.maps.roughness, 0.7f);
  ASSERT_TRUE(s.maps.baseColor);
  EXPECT_EQ(s.maps.baseColor->width, 2);
  EXPECT_EQ(s.maps.baseColor->rgba[0], 255);
  EXPECT_EQ(s.maps.baseColor->rgba[1], 128);
  EXPECT_FALSE(s.maps.normal);

  ASSERT_EQ(model->skins.size(), 1u);
  const ModelSkin& skin = model->skins[0];
  EXPECT_EQ(skin.jointPaths, (std::vector<std::string>{"Root", "Root/Tip"}));
  // These are indices into the skin's own joint list, not into the nodes; -1 marks a joint with no
  // parent in the skin.
  EXPECT_EQ(skin.parentJoint, (std::vector<int>{-1, 0}));
  // Tip stands at y = 1 in the bind pose, so its inverse moves by -1.
  EXPECT_EQ(skin.inverseBind[1], glm::translate(glm::mat4(1.f), glm::vec3(0, -1, 0)));

  ASSERT_EQ(model->clips.size(), 1u);
  const AnimationClip& bend = *model->clips[0];
  EXPECT_EQ(bend.name, "Bend");
  EXPECT_FLOAT_EQ(bend.length, 1.f);
  EXPECT_TRUE(bend.loop);
  // Track paths begin with the root's name, unlike node paths: the node "Root/Tip" is animated by
  // "Model/Root/Tip".
  ASSERT_NE(bend.track("Model/Root"), nullptr);
  ASSERT_NE(bend.track("Model/Root/Tip"), nullptr);
  const AnimationTrack& grow = *bend.track("Model/Root/Tip");
  EXPECT_EQ(grow.scaleBlend, KeyBlend::Step);
  // A step key holds its value until the next key's time: still 1 at 0.49, and 2 from exactly 0.5,
  // with nothing in between.
  EXPECT_EQ(grow.scaleAt(0.49f), glm::vec3(1.f));
  EXPECT_EQ(grow.scaleAt(0.5f), glm::vec3(2.f));
  // This compares the amount of turn alone; the axis is not checked.
  EXPECT_NEAR(glm::angle(bend.track("Model/Root")->rotationAt(0.5f)), glm::radians(45.f), 1e-4f);
}

// The same model as text with its buffer in a file beside it; transforms given as matrices.
TEST_F(ModelFileTest, ReadsTextFilesWithBuffersBesideThemAndNodeMatrices) {
  GltfBuilder g = toyModel();
  // glTF does not allow a matrix beside separate transform properties on one node, so the
  // translation goes before the matrix is set.
  g.doc["nodes"][2].erase("translation");
  // Column by column: the diagonal scales by 2 and the last four numbers hold the translation (0,
  // 1, 0). The reader has to split this back into the position and scale checked below.
  g.doc["nodes"][2]["matrix"] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 1, 0, 1};
  // The uri is relative to the model's own folder, so toy.bin has to be written there before the
  // model is read.
  g.doc["buffers"] = {{{"byteLength", g.bin.size()}, {"uri", "toy.bin"}}};
  dir.write("toy.bin", std::string(g.bin.begin(), g.bin.end()));
  const auto model = read("toy.gltf", g.doc.dump());
  EXPECT_EQ(model->nodes[3].position, glm::vec3(0, 1, 0));
  EXPECT_NEAR(model->nodes[3].scale.y, 2.f, 1e-6f);
  EXPECT_EQ(model->meshes[0].surfaces[0].mesh->triangleCount(), 4u);
}

// Primitives of one material make one surface; another material makes a surface of its own.
TEST_F(ModelFileTest, MergesPrimitivesThatShareAMaterial) {
  GltfBuilder g = toyModel();
  auto& prims = g.doc["meshes"][0]["primitives"];
  // Primitives 0 and 1 keep the first material and merge into one surface of 4 + 4 = 8 triangles;
  // primitive 2 gets the new material and stays apart with 4.
  prims.push_back(prims[0]);
  prims.push_back(prims[0]);
  prims[2]["material"] = 1;
  g.doc["materials"].push_back({{"name", "Mane"}});
  const auto model = read("toy.glb", g.glb());
  const auto& surfaces = model->meshes[0].surfaces;
  ASSERT_EQ(surfaces.size(), 2u);
  EXPECT_EQ(surfaces[0].mesh->triangleCount(), 8u);
  EXPECT_TRUE(surfaces[0].mesh->valid());
  EXPECT_EQ(surfaces[1].material, "Mane");
  EXPECT_EQ(surfaces[1].mesh->triangleCount(), 4u);
  EXPECT_FALSE(surfaces[1].maps.baseColor);
}

TEST_F(ModelFileTest, LoadsOncePerContentPath) {
  dir.write("models/toy.glb", toyModel().glb());
  Content content({dir.path()});
  const ModelRef a = loadModel(content, "models/toy.glb");
  // Compares the references, not the contents: the second load must hand back the very same model.
  EXPECT_EQ(loadModel(content, "models/toy.glb"), a);
  EXPECT_EQ(a->path, "models/toy.glb");
  EXPECT_THROW(loadModel(content, "models/none.glb"), std::runtime_error);
  // A path that climbs out of the content root is refused with the same exception type as a
  // missing file.
  EXPECT_THROW(loadModel(content, "../toy.glb"), std::runtime_error);
}

// The two files are read separately, without the content cache, so the sharing must come from the
// picture itself and not from the model's path.
TEST_F(ModelFileTest, FilesWithTheSamePictureShareItAndItsPixelsComeBackAfterRelease) {
  const ModelRef a = read("a.glb", toyModel().glb());
  const ModelRef b = read("b.glb", toyModel().glb());
  const auto& picture = a->meshes[0].surfaces[0].maps.baseColor;
  ASSERT_TRUE(picture && picture->png);
  EXPECT_EQ(b->meshes[0].surfaces[0].maps.baseColor, picture);  // decoded and uploaded once
  // A copy, since releasePixels empties the picture's own buffer and the restored pixels need
  // something to be compared with.
  const std::vector<uint8_t> pixels = picture->rgba;
  picture->releasePixels();
  EXPECT_TRUE(picture->rgba.empty());
  ASSERT_TRUE(picture->restorePixels());
  EXPECT_EQ(picture->rgba, pixels);
}

// A screen that waits before a scene reads the scene's models ahead, on the content worker;
// the scene's load then finds them, or the very error it would have met reading them itself.
TEST_F(ModelFileTest, PreloadingGivesTheSceneLoadTheSameModelsAndTheSameErrors) {
  dir.write("models/toy.glb", toyModel().glb());
  dir.write("models/bad.glb", "hello there");
  // The three models are named in three ways: toy.glb by a top object of the scene, none.glb by
  // its child, and bad.glb by a template that the child spawns.
  dir.write("templates/t.json", R"({"objects": [{"name": "T", "components": [{"model": "models/bad.glb"}]}]})");
  dir.write("scenes/S.json", R"({"objects": [{"name": "A", "components": [{"model": "models/toy.glb"}],
                                   "children": [{"name": "B", "components": [{"spawns": "templates/t.json"},
                                                                              {"model": "models/none.glb"}]}]}]})");
  // Turns a load into its error text, so that both contents can be compared word for word.
  auto failure = [](Content& content, const std::string& path) {
    try {
      loadModel(content, path);
    } catch (const std::exception& e) {
      return std::string(e.what());
    }
    return std::string("(no error)");
  };
  // Two caches over the same folder: `plain` is not preloaded and gives the errors a direct load
  // meets.
  Content ahead({dir.path()}), plain({dir.path()});
  preloadModelsOf(ahead, "scenes/S.json");
  const ModelRef toy = loadModel(ahead, "models/toy.glb");
  EXPECT_EQ(toy->path, "models/toy.glb");
  EXPECT_EQ(loadModel(ahead, "models/toy.glb"), toy);
  for (const char* path : {"models/bad.glb", "models/none.glb"}) {
    const std::string expected = failure(plain, path);
    // Without this check, two loads that both succeeded would count as equal errors.
    EXPECT_NE(expected, "(no error)") << path;
    EXPECT_EQ(failure(ahead, path), expected) << path;
  }
  preloadModelsOf(ahead, "scenes/Missing.json");  // left for the scene's own load to report
}

// `make` gets a fresh toy model, which it may edit through the reference or ignore, and returns
// the bytes to be read.
struct BadFile {
  const char* name;
  std::function<std::string(GltfBuilder&)> make;  // the file's bytes
  const char* error;                              // part of its one line
};

TEST_F(ModelFileTest, MalformedFilesGiveOneLineNamingTheFileAndTheProblem) {
  auto edit = [](std::function<void(nlohmann::json&)> change) {
    // Captured by value: the returned function runs long after `edit` has ended and its parameter
    // is gone.
    return [change](GltfBuilder& g) {
      change(g.doc);
      return g.glb();
    };
  };
  // The edits start from a good model and spoil one thing, so the expected text shows which check
  // refused the file. A new check in the reader that runs earlier can change which message comes
  // first.
  const std::vector<BadFile> cases = {
      {"not.gltf", [](GltfBuilder&) { return std::string("{ this is not JSON"); }, "is not valid glTF"},
      {"text.glb", [](GltfBuilder&) { return std::string("hello there"); }, "no \"glTF\" header"},
      {"cut.glb", [](GltfBuilder& g) { return g.glb().substr(0, 200); }, "is not valid glTF"},
      {"bad_length.glb", [](GltfBuilder& g) {
         // Bytes 8 to 11 of a binary glTF hold the total length, lowest byte first. That length is
         // a multiple of 4, so 0xff in the lowest byte can only raise it.
         std::string b = g.glb();
         b[8] = char(0xff);  // the header claims more than the file holds
         return b;
       }, "is not valid glTF"},
      {"accessor.glb", edit([](auto& d) { d["accessors"][0]["count"] = 7; }), "reach past the end of buffer view"},
      {"offset.glb", edit([](auto& d) { d["accessors"][2]["byteOffset"] = 40; }), "reach past the end of buffer view"},
      {"stride.glb", edit([](auto& d) { d["bufferViews"][0]["byteStride"] = 4; }), "byte stride 4 is less than one element"},
      {"view.glb", edit([](auto& d) { d["bufferViews"][1]["byteLength"] = 1 << 20; }), "reaches past the end of buffer 0"},
      {"no_view.glb", edit([](auto& d) { d["accessors"][1]["bufferView"] = 99; }), "buffer view 99 does not exist"},
      {"sparse.glb", edit([](auto& d) {
         d["accessors"][0]["sparse"] = {{"count", 1}, {"indices", {{"bufferView", 0}, {"componentType", 5123}}},
                                        {"values", {{"bufferView", 0}}}};
       }), "sparse accessors are not supported"},
      {"huge.glb", edit([](auto& d) { d["accessors"][0]["count"] = 100000000; }), "more than the 1048576"},
      {"index.glb", [](GltfBuilder& g) {
         // Six vertices allow indices 0 to 5. Mode 4 reads the three indices as one plain triangle
         // instead of a strip, and the 9 is at position 2.
         g.doc["meshes"][0]["primitives"][0]["indices"] = g.addAccessor(std::vector<uint16_t>{0, 1, 9}, 5123, "SCALAR", 3);
         g.doc["meshes"][0]["primitives"][0]["mode"] = 4;
         return g.glb();
       }, "index 9 (at 2) is out of range (6 vertices)"},
      {"loose.glb", edit([](auto& d) { d["meshes"][0]["primitives"][0]["mode"] = 4; d["accessors"][5]["count"] = 5; }),
       "5 indices are not whole triangles"},
      {"joint.glb", [](GltfBuilder& g) {
         // Six vertices with four joints each make 24 bytes; byte 20 = 5 * 4 is the first joint of
         // vertex 5.
         std::vector<uint8_t> joints(24, 0);
         joints[20] = 2;  // the last vertex on a third joint of a two-joint skin
         g.doc["meshes"][0]["primitives"][0]["attributes"]["JOINTS_0"] = g.addAccessor(joints, 5121, "VEC4", 6);
         return g.glb();
       }, "vertex 5 uses joint 2, beyond the skin's 2 joints"},
      {"unskinned.glb", edit([](auto& d) { d["nodes"][3].erase("skin"); }), "has joints, but no node gives its mesh a skin"},
      {"cycle.glb", edit([](auto& d) { d["nodes"][2]["children"] = {1}; }), "node 1 has two parents"},
      {"self.glb", edit([](auto& d) { d["nodes"][2]["children"] = {2}; }), "node 2 is its own child"},
      {"loop.glb", edit([](auto& d) {
         // The toy has nodes 0 to 3, so A becomes 4 and B becomes 5, each the other's child. Both
         // have exactly one parent and neither is its own child, so the two checks above let them
         // pass.
         d["nodes"].push_back({{"name", "A"}, {"children", {5}}});
         d["nodes"].push_back({{"name", "B"}, {"children", {4}}});
       }), "is part of a node cycle"},
      {"two_roots.glb", edit([](auto& d) { d["scenes"][0]["nodes"] = {0, 0}; d["nodes"].push_back({{"name", "Extra"}});
                                          d["scenes"][0]["nodes"].push_back(4); }),
       "has 2 root nodes (\"Model\", \"Extra\"); a model needs exactly one"},
      {"child_root.glb", edit([](auto& d) { d["scenes"][0]["nodes"] = {1}; }), "scene root node 1 is also a child of node 0"},
      {"mode.glb", edit([](auto& d) { d["meshes"][0]["primitives"][0]["mode"] = 1; }),
       "primitive mode 1 (points or lines) is not supported"},
      {"no_position.glb", edit([](auto& d) { d["meshes"][0]["primitives"][0]["attributes"].erase("POSITION"); }),
       "has no POSITION attribute"},
      {"type.glb", edit([](auto& d) { d["accessors"][0]["type"] = "VEC2"; }), "holds VEC2 elements, expected VEC3"},
      {"cubic.glb", edit([](auto& d) { d["animations"][0]["samplers"][0]["interpolation"] = "CUBICSPLINE"; }),
       "cubic spline keys are not supported"},
      {"times.glb", [](GltfBuilder& g) {
         // Equal times are refused as well as falling ones: key 2 repeats the 0.5 of key 1.
         g.doc["animations"][0]["samplers"][1]["input"] = g.addFloats({0, 0.5f, 0.5f}, "SCALAR", 1);
         return g.glb();
       }, "key times do not increase (key 2)"},
      {"keys.glb", edit([](auto& d) { d["animations"][0]["samplers"][1]["input"] = 7; }), "2 key times for 3 values"},
      {"target.glb", edit([](auto& d) { d["animations"][0]["channels"][0]["target"]["node"] = 42; }),
       "node 42 does not exist"},
      {"slash.glb", edit([](auto& d) { d["nodes"][2]["name"] = "Ti/p"; }), "a name may not hold \"/\""},
      {"twins.glb", edit([](auto& d) { d["nodes"][3]["name"] = "Root"; }), "two children named \"Root\""},
      {"joints.glb", edit([](auto& d) { d["skins"][0]["joints"] = std::vector<int>(300, 1); }),
       "has 300 joints, more than the 256"},
      {"nodes.glb", edit([](auto& d) {
         // 4 nodes of the toy and 5000 more make the 5004 in the message.
         for (int i = 0; i < 5000; ++i) d["nodes"].push_back({{"name", "N" + std::to_string(i)}});
       }), "has 5004 nodes, more than the 4096"},
      {"material.glb", edit([](auto& d) { d["meshes"][0]["primitives"][0]["material"] = 3; }), "material 3 does not exist"},
      {"texture.glb", [](GltfBuilder& g) {
         // One pixel too wide and one high: the limit holds for each side, not for the number of
         // pixels.
         const std::string big = test::solidPng(2049, 1, 1, 2, 3);
         g.doc["images"][0]["bufferView"] = g.addView(big.data(), big.size());
         return g.glb();
       }, "picture 0 is 2049x1 pixels, more than 2048x2048"},
      {"picture.glb", [](GltfBuilder& g) {
         const char junk[] = "certainly not a picture";
         g.doc["images"][0]["bufferView"] = g.addView(junk, sizeof junk);
         return g.glb();
       }, "picture 0 is not a usable picture: not a PNG file"},
      {"picture_chunk.glb", [](GltfBuilder& g) {
         // A PNG whose first chunk claims 2 GiB: refused before any decoder allocates for it.
         std::string png = test::solidPng(2, 2, 1, 2, 3);
         // A PNG's signature takes 8 bytes, and the first chunk's length follows with its highest
         // byte first. Setting that byte to 0x80 adds 2^31.
         png[8] = char(0x80);
         g.doc["images"][0]["bufferView"] = g.addView(png.data(), png.size());
         return g.glb();
       }, "picture 0 is not a usable picture: a PNG chunk runs past the end of the data"},
      {"picture_view.glb", edit([](auto& d) { d["bufferViews"][7]["byteOffset"] = 1 << 20; }),
       "picture 0 lies past the end of its buffer"},
  };
  for (const BadFile& c : cases) {
    // Built anew for each case, so that one case's damage does not carry over into the next.
    GltfBuilder g = toyModel();
    const std::string bytes = c.make(g);
    try {
      read(c.name, bytes);
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << c.name << " was read";
    } catch (const ModelError& e) {
      const std::string line = e.what();
      EXPECT_EQ(line.rfind(std::string(c.name) + ": ", 0), 0u) << line;
      EXPECT_NE(line.find(c.error), std::string::npos) << c.name << ": " << line;
      EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    }
  }
}

// A text file may only name files in its own folder, and a file over the size cap is not read.
TEST_F(ModelFileTest, RefusesFilesOutsideItsFolderAndOversizedFiles) {
  GltfBuilder g = toyModel();
  // The file exists and holds the right bytes, one folder above the model, so a reader that
  // followed the path would succeed. The refusal must come from the path itself.
  dir.write("secret.bin", std::string(g.bin.begin(), g.bin.end()));
  g.doc["buffers"] = {{{"byteLength", g.bin.size()}, {"uri", "../secret.bin"}}};
  const std::string gltf = g.doc.dump();
  try {
    read("models/toy.gltf", gltf);
    ADD_FAILURE() << "read a buffer outside the model's folder";
  } catch (const ModelError& e) {
    EXPECT_NE(std::string(e.what()).find("names a file outside its folder"), std::string::npos) << e.what();
  }
  const auto big = dir.write("big.glb", "glTF");
  // Growing the file by resizing avoids building 64 MiB in memory; one byte over the limit is
  // enough.
  std::filesystem::resize_file(big, ModelLimits::kFileBytes + 1);
  try {
    // Called directly, because the fixture's read() would first write the file again and undo the
    // resize.
    readModelFile(big, "big.glb");
    ADD_FAILURE() << "read an oversized file";
  } catch (const ModelError& e) {
    EXPECT_NE(std::string(e.what()).find("more than the 64 MiB"), std::string::npos) << e.what();
  }
}

// Every byte of a good file changed in turn (to 0, to 0xff, to a digit) gives either a model or
// one error line: never a crash, a hang or a read out of bounds (the sanitizer build checks).
TEST_F(ModelFileTest, DamagedBytesGiveAModelOrOneErrorLine) {
  const std::string good = toyModel().glb();
  int refused = 0;
  for (size_t i = 0; i < good.size(); ++i) {
    for (const char value : {'\0', '\xff', '9'}) {
      // Writing the value already there would just read the good file again.
      if (good[i] == value) continue;
      std::string bytes = good;
      bytes[i] = value;
      try {
        // Reads from memory, which spares a file on disk for each of up to three variants per
        // byte.
        const auto model = readModelBytes(bytes, "damaged.glb");
        for (const auto& mesh : model->meshes) {
          // A damaged file may still be accepted, but then its meshes must hold together, since
          // later code indexes by them.
          for (const auto& surface : mesh.surfaces) EXPECT_TRUE(surface.mesh->valid()) << "byte " << i;
        }
      } catch (const ModelError& e) {
        ++refused;
        const std::string line = e.what();
        EXPECT_EQ(line.find('\n'), std::string::npos) << "byte " << i << ": " << line;
      }
    }
  }
  // Guards the loop itself: if no variant were refused, the error branch above would have checked
  // nothing.
  EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace wt
