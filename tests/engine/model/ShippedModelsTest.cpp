// The shipped model files: each one loads through the engine, matches the manifest the art build
// writes beside them, and holds what the game asks of it: every clip its components play and
// every bone its templates name by object path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/anim/AnimationClipSet.h"
#include "engine/model/ModelAsset.h"
#include "engine/model/ModelMesh.h"
#include "engine/scene/SceneBuilder.h"
#include "support/TestWorld.h"

namespace wt {
namespace {

namespace fs = std::filesystem;

const fs::path kContent = WT_CONTENT_DIR;
const fs::path kGame = fs::path(WT_CONTENT_DIR).parent_path() / "game";

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Content paths of every model file, sorted.
std::vector<std::string> modelFiles() {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(kContent / "models")) {
    if (e.is_regular_file() && e.path().extension() == ".glb") out.push_back(fs::relative(e.path(), kContent).generic_string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::set<std::string> asSet(const nlohmann::json& names) {
  std::set<std::string> out;
  for (const auto& n : names) out.insert(n.get<std::string>());
  return out;
}

// The clip names given to `call` ("crossFade(", "a.crossFade(") in a source file of the game:
// the quoted names in the statement ("Run", or both of `sword ? "RunSword" : "Run"`), less
// prefixes the code completes ("idle" + number).
std::set<std::string> namesInCode(const std::string& file, const std::string& call) {
  const std::string text = slurp(kGame / file);
  auto identifier = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  std::set<std::string> out;
  for (size_t at = text.find(call); at != std::string::npos; at = text.find(call, at + 1)) {
    if (at > 0 && identifier(text[at - 1])) continue;  // "xcrossFade(" is another call
    const size_t end = text.find(';', at);
    for (size_t q = text.find('"', at); q < end; q = text.find('"', q + 1)) {
      const size_t close = text.find('"', q + 1);
      if (close >= end) break;
      const std::string name = text.substr(q + 1, close - q - 1);
      const size_t next = text.find_first_not_of(' ', close + 1);
      if (!name.empty() && std::all_of(name.begin(), name.end(), identifier) && text[next] != '+') out.insert(name);
      q = close;
    }
  }
  return out;
}

class ShippedModels : public ::testing::Test {
 protected:
  void SetUp() override {
    files = modelFiles();
    if (files.empty()) GTEST_SKIP() << "no model files yet";
  }
  std::vector<std::string> files;
  test::TestWorld w;
};

TEST_F(ShippedModels, EachLoadsAndMatchesTheManifest) {
  const nlohmann::json manifest = nlohmann::json::parse(slurp(kContent / "models/manifest.json"));
  for (const std::string& path : files) {
    SCOPED_TRACE(path);
    ModelRef model;
    try {
      model = loadModel(w.content, path);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
      continue;
    }
    ASSERT_TRUE(manifest.contains(path)) << "not in the manifest";
    const nlohmann::json& entry = manifest.at(path);

    std::set<std::string> clips;
    for (const auto& c : entry.at("clips")) {
      const std::string name = c.at("name").get<std::string>();
      clips.insert(name);
      auto it = std::find_if(model->clips.begin(), model->clips.end(), [&](const auto& k) { return k->name == name; });
      ASSERT_NE(it, model->clips.end()) << "no clip " << name;
      EXPECT_NEAR((*it)->length, c.at("length").get<float>(), 1e-3f) << name;
    }
    EXPECT_EQ(clips.size(), model->clips.size());

    std::set<std::string> joints, nodes;
    for (const ModelSkin& skin : model->skins) {
      for (int j : skin.joints) joints.insert(model->nodes[static_cast<size_t>(j)].name);
    }
    for (const ModelNode& n : model->nodes) nodes.insert(n.name);
    EXPECT_EQ(joints, asSet(entry.at("joints")));
    EXPECT_EQ(nodes, asSet(entry.at("nodes")));
    EXPECT_EQ(model->triangleCount(), entry.at("triangles").get<size_t>());

    int width = 0, height = 0;
    for (const ModelMeshData& mesh : model->meshes) {
      for (const ModelSurface& s : mesh.surfaces) {
        for (const auto& picture : {s.maps.baseColor, s.maps.normal, s.maps.metallicRoughness}) {
          if (picture && picture->width * picture->height > width * height) {
            width = picture->width;
            height = picture->height;
          }
        }
      }
    }
    for (const ModelMeshData& mesh : model->meshes) {
      for (const ModelSurface& s : mesh.surfaces) {
        SCOPED_TRACE(mesh.name + " / " + s.material);
        const MeshData& m = *s.mesh;
        EXPECT_TRUE(m.valid());
        // Each detail level: whole triangles over the surface's own vertices, fewer than the
        // level before, with no triangle folded flat.
        size_t previous = m.indices.size();
        for (const MeshData::DetailLevel& d : m.details) {
          ASSERT_LE(d.first + d.count, m.detailIndices.size());
          EXPECT_EQ(d.count % 3, 0u);
          EXPECT_LT(d.count, previous);
          for (uint32_t k = d.first; k + 2 < d.first + d.count; k += 3) {
            const uint32_t a = m.detailIndices[k], b = m.detailIndices[k + 1], c = m.detailIndices[k + 2];
            ASSERT_TRUE(a < m.vertexCount() && b < m.vertexCount() && c < m.vertexCount());
            EXPECT_TRUE(a != b && b != c && a != c);
          }
          previous = d.count;
        }
        // The animals and characters are what a frame has most triangles of.
        if (m.skinned() && m.triangleCount() >= 1000) EXPECT_GE(m.details.size(), 2u);
      }
    }
    if (entry.contains("texture") && !entry.at("texture").is_null()) {
      EXPECT_EQ(width, entry.at("texture")[0].get<int>());
      EXPECT_EQ(height, entry.at("texture")[1].get<int>());
    }
  }
  for (const auto& [path, entry] : manifest.items()) {
    EXPECT_TRUE(std::binary_search(files.begin(), files.end(), path)) << path << " is in the manifest but not on disk";
  }
}

TEST_F(ShippedModels, HoldTheClipsTheGamePlaysAndTheBonesTheTemplatesName) {
  // What the game asks a character's or an animal's Animator for, read from its code.
  std::set<std::string> playerClips = namesInCode("world/PlayerMovementControl.cpp", "crossFade(");
  for (const auto& n : namesInCode("level/GameUIControl.cpp", "a.crossFade(")) playerClips.insert(n);
  std::set<std::string> animalClips = namesInCode("world/AnimalsAI.cpp", "crossFade(");
  // Resting animals play "idle1" or "idle2", the number drawn at random.
  if (slurp(kGame / "world/AnimalsAI.cpp").find("\"idle\" + std::to_string(") != std::string::npos) {
    animalClips.insert({"idle1", "idle2"});
  }
  ASSERT_TRUE(playerClips.count("Run") && animalClips.count("death")) << "the clip names are no longer found in the code";
  // Wild animals swim and bite; the others run and die.
  const std::set<std::string> wildOnly = {"swim", "biteLow"}, tameOnly = {"run", "death"};

  int checked = 0;
  for (const auto& e : fs::recursive_directory_iterator(kContent / "templates")) {
    if (!e.is_regular_file() || e.path().extension() != ".json") continue;
    const std::string templatePath = fs::relative(e.path(), kContent).generic_string();
    SCOPED_TRACE(templatePath);
    const nlohmann::json root = nlohmann::json::parse(slurp(e.path())).at("objects").at(0);
    const nlohmann::json none = nlohmann::json::array();
    const nlohmann::json& components = root.contains("components") ? root.at("components") : none;
    const nlohmann::json* animator = nullptr;
    std::set<std::string> types;
    for (const auto& c : components) {
      types.insert(c.at("type").get<std::string>());
      if (c.at("type") == "Animator") animator = &c;
    }
    // The model: a child made from a model file, or a model file beside the child's older
    // description of the same model (a template not switched over yet).
    std::string model;
    bool switched = false;
    for (const auto& child : root.contains("children") ? root.at("children") : none) {
      const std::string t = child.value("template", "");
      if (t.ends_with(".glb")) {
        model = t;
        switched = true;
      } else if (t.starts_with("models/") && t.ends_with(".json")) {
        const std::string beside = t.substr(0, t.size() - 5) + ".glb";
        if (std::binary_search(files.begin(), files.end(), beside)) model = beside;
      }
    }
    if (model.empty()) continue;
    ++checked;
    const ModelRef data = loadModel(w.content, model);

    if (animator) {
      std::set<std::string> wanted;
      if (animator->contains("defaultClip")) wanted.insert(animator->at("defaultClip").get<std::string>());
      if (types.count("PlayerMovementControl")) wanted.insert(playerClips.begin(), playerClips.end());
      if (types.count("AnimalsAI")) {
        const bool wild = root.value("tag", "") == "wild";
        for (const auto& n : animalClips) {
          if (!(wild ? tameOnly : wildOnly).count(n)) wanted.insert(n);
        }
      }
      // Once switched, the Animator's own clip file; before, the model's clips stand for it.
      std::set<std::string> have;
      if (switched) {
        for (const auto& c : loadAnimationClipSet(w.content, animator->at("clips").get<std::string>())->clips) have.insert(c->name);
      } else {
        for (const auto& c : data->clips) have.insert(c->name);
      }
      for (const auto& n : wanted) EXPECT_TRUE(have.count(n)) << model << " has no clip \"" << n << "\"";
    }

    if (switched) {
      // Every object path of the template resolves, bones below the model included.
      try {
        SceneObject* o = SceneBuilder(w.runtime, w.content).instantiate(templatePath, {0, 0, 0}, {1, 0, 0, 0});
        w.runtime.destroyNow(o);
      } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
      }
      continue;
    }
    // Not switched yet: each bone the template names below its model ("Crocodile/Model/Body/
    // Head/Jaw") must at least exist by name in the model file.
    const std::string prefix = root.at("name").get<std::string>() + "/Model/";
    std::function<void(const nlohmann::json&)> scan = [&](const nlohmann::json& j) {
      if (j.is_string() && j.get<std::string>().starts_with(prefix)) {
        const std::string path = j.get<std::string>();
        const std::string bone = path.substr(path.rfind('/') + 1);
        const bool found = std::any_of(data->nodes.begin(), data->nodes.end(), [&](const ModelNode& n) { return n.name == bone; });
        EXPECT_TRUE(found) << model << " has no node \"" << bone << "\" for " << path;
      } else if (j.is_structured()) {
        for (const auto& v : j) scan(v);
      }
    };
    scan(components);
  }
  EXPECT_GT(checked, 0) << "no template uses a model file";
}

// A thing the player can break (a tree, a rock, a crate) has a look of its own: a model it shows is
// never shown by scenery too, or the player swings at scenery that looks the same and gets nothing.
TEST_F(ShippedModels, WhatCanBeBrokenLooksApartFromScenery) {
  std::map<std::string, std::string> breakable, plain;  // model -> a template showing it
  for (const auto& e : fs::recursive_directory_iterator(kContent / "templates")) {
    if (!e.is_regular_file() || e.path().extension() != ".json") continue;
    const std::string templatePath = fs::relative(e.path(), kContent).generic_string();
    const nlohmann::json root = nlohmann::json::parse(slurp(e.path())).at("objects").at(0);
    bool breaks = false;
    for (const auto& c : root.value("components", nlohmann::json::array())) breaks |= c.at("type") == "Destructible";
    std::vector<std::string> models;
    if (root.value("template", "").ends_with(".glb")) models.push_back(root.at("template").get<std::string>());
    for (const auto& child : root.value("children", nlohmann::json::array())) {
      if (child.value("template", "").ends_with(".glb")) models.push_back(child.at("template").get<std::string>());
    }
    for (const std::string& m : models) (breaks ? breakable : plain).emplace(m, templatePath);
  }
  ASSERT_TRUE(breakable.count("models/trees/pine.glb") && plain.count("models/trees/scenery_pine.glb"))
      << "the cuttable and the scenery pine are no longer found in the templates";
  for (const auto& entry : breakable) {
    const auto other = plain.find(entry.first);
    if (other != plain.end()) {
      ADD_FAILURE() << entry.first << " is shown by " << entry.second << ", which breaks, and by " << other->second
                    << ", which does not";
    }
  }
}

// Standing in its rest pose, a skinned model draws its mesh as bound: every palette matrix is
// the identity. That holds only when the joints were found and the inverse bind matrices fit.
TEST_F(ShippedModels, SkinnedModelsInTheirRestPoseDrawTheMeshAsBound) {
  for (const std::string& path : files) {
    SCOPED_TRACE(path);
    SceneObject* o = SceneBuilder(w.runtime, w.content).instantiate(path, {2, 0, 3}, glm::angleAxis(0.7f, glm::vec3(0, 1, 0)));
    std::vector<SceneObject*> stack{o};
    while (!stack.empty()) {
      SceneObject* part = stack.back();
      stack.pop_back();
      for (SceneObject* c : part->children()) stack.push_back(c);
      const auto* mesh = part->get<ModelMesh>();
      if (!mesh || mesh->renderSkin().empty()) continue;
      EXPECT_EQ(mesh->boundJointCount(), mesh->renderSkin().size());
      float worst = 0.f;
      for (const glm::mat4& m : mesh->renderSkin()) {
        for (int c = 0; c < 4; ++c) worst = std::max(worst, glm::length(m[c] - glm::mat4(1.f)[c]));
      }
      EXPECT_LT(worst, 1e-3f) << part->path();
    }
    w.runtime.destroyNow(o);
  }
}

}  // namespace
}  // namespace wt
