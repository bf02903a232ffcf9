// Model files in scenes: a model as a template (with overrides), the Animator playing its clips
// on the skeleton's scene objects, the joint palette of its skinned mesh, tools following bones,
// and clip files that extend a model's clips.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include <glm/gtc/matrix_transform.hpp>

#include "ToyModel.h"
#include "engine/anim/Animator.h"
#include "engine/core/EulerAngles.h"
#include "engine/model/FollowBone.h"
#include "engine/model/ModelMesh.h"
#include "engine/scene/SceneBuilder.h"
#include "support/TestWorld.h"

namespace wt {
namespace {

void expectNear(const glm::mat4& a, const glm::mat4& b, const char* what) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) EXPECT_NEAR(a[c][r], b[c][r], 1e-4f) << what << " [" << c << "][" << r << "]";
}

void expectNear(const glm::vec3& a, const glm::vec3& b, const char* what) {
  EXPECT_NEAR(glm::distance(a, b), 0.f, 1e-4f) << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                               << b.x << ", " << b.y << ", " << b.z << ")";
}

// The toy stands turned and moved, so that the palette must undo the character's own transform.
// Its tool holder comes first in the scene: its lateUpdate runs before the Animator's.
constexpr const char* kScene = R"({"objects": [
  {"name": "Grip", "components": [
     {"type": "FollowBone", "bone": "Toy/Model/Root/Tip", "position": [0, 0.5, 0], "rotation": [0, 0, 90]}]},
  {"name": "Toy", "position": [3, 0, 1], "rotation": [0, 30, 0], "components": [
     {"type": "Animator", "clips": "models/toy/toy.glb", "defaultClip": "Bend"}],
   "children": [{"template": "models/toy/toy.glb"}]}]})";

class ModelInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override { w.temp.write("content/models/toy/toy.glb", test::toyModel().glb()); }
  SceneObject* at(const std::string& path) { return w.find(path.substr(0, path.find('/')))->findChild(path.substr(path.find('/') + 1)); }

  test::TestWorld w;
};

TEST_F(ModelInstanceTest, AnimatorMovesTheJointsAndThePaletteFollowsThem) {
  w.loadText(kScene);
  SceneObject* root = at("Toy/Model/Root");
  SceneObject* tip = at("Toy/Model/Root/Tip");
  auto* skin = at("Toy/Model/Skin")->get<ModelMesh>();
  auto* anim = w.component<Animator>("Toy");
  ASSERT_TRUE(root && tip && skin && anim);
  EXPECT_EQ(anim->boundPartCount(), 2u);
  EXPECT_EQ(skin->boundJointCount(), 2u);

  // The palette for a turn of `degrees` and a tip scale of `scale`, by hand: the mesh and the
  // skeleton share the model's frame, so the character's transform cancels out.
  auto expected = [](float degrees, float scale) {
    const glm::mat4 turn = glm::rotate(glm::mat4(1.f), glm::radians(degrees), glm::vec3(0, 0, 1));
    const glm::mat4 tipPose = turn * glm::translate(glm::mat4(1.f), glm::vec3(0, 1, 0)) *
                              glm::scale(glm::mat4(1.f), glm::vec3(scale));
    return std::array<glm::mat4, 2>{turn, tipPose * glm::translate(glm::mat4(1.f), glm::vec3(0, -1, 0))};
  };
  struct Moment {
    int frames;  // since the previous moment
    float degrees, scale;
  };
  // Linear turn, step scale: still 1 just before 0.5 s, exactly 2 from then on.
  for (const Moment& m : {Moment{15, 22.5f, 1.f}, Moment{12, 40.5f, 1.f}, Moment{3, 45.f, 2.f}, Moment{15, 67.5f, 2.f}}) {
    w.frames(m.frames);
    SCOPED_TRACE(m.degrees);
    EXPECT_NEAR(glm::degrees(glm::angle(root->localRotation())), m.degrees, 0.01f);
    EXPECT_EQ(tip->localScale(), glm::vec3(m.scale));
    const auto palette = skin->renderSkin();
    ASSERT_EQ(palette.size(), 2u);
    const auto want = expected(m.degrees, m.scale);
    expectNear(palette[0], want[0], "root joint");
    expectNear(palette[1], want[1], "tip joint");
    // The top corner of the strip, bound to the tip, ends where the tip's frame puts it.
    const glm::vec3 corner = glm::vec3(palette[1] * glm::vec4(0.5f, 2.f, 0.f, 1.f));
    const glm::vec3 inWorld = glm::vec3(skin->object().worldMatrix() * glm::vec4(corner, 1.f));
    expectNear(inWorld, tip->position() + tip->rotation() * (m.scale * glm::vec3(0.5f, 1.f, 0.f)), "corner");
    // The tool holder is on this frame's pose although it came first in the scene.
    SceneObject* grip = w.find("Grip");
    expectNear(grip->position(), tip->position() + tip->rotation() * glm::vec3(0, 0.5f, 0), "grip");
    EXPECT_NEAR(std::abs(glm::dot(grip->rotation(), tip->rotation() * quatFromEuler({0, 0, 90}))), 1.f, 1e-5f);
  }
}

TEST_F(ModelInstanceTest, AMissingJointLeavesTheMeshInItsBindPose) {
  w.loadText(kScene);
  auto* skin = at("Toy/Model/Skin")->get<ModelMesh>();
  w.frames(20);
  ASSERT_NE(skin->renderSkin()[0], glm::mat4(1.f));
  const glm::vec3 gripBefore = w.find("Grip")->position();
  w.runtime.destroyNow(at("Toy/Model/Root/Tip"));
  w.frames(2);
  for (const glm::mat4& m : skin->renderSkin()) EXPECT_EQ(m, glm::mat4(1.f));
  EXPECT_EQ(skin->renderMesh()->triangleCount(), 4u);
  EXPECT_EQ(w.find("Grip")->position(), gripBefore);  // its bone is gone: it stays put
}

TEST_F(ModelInstanceTest, ModelTemplatesTakeTheUsualOverrides) {
  w.loadText(R"({"objects": [
    {"name": "Holder", "children": [
      {"template": "models/toy/toy.glb", "name": "Puppet", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2,
       "active": false, "components": [{"type": "FollowBone", "bone": "Holder/Puppet/Root/Tip"}],
       "children": [{"name": "Hat", "position": [0, 2.5, 0]}]}]},
    {"name": "Watcher", "components": [{"type": "FollowBone", "bone": "Holder/Puppet/Root/Tip"}]}]})");
  SceneObject* puppet = w.find("Holder")->findChild("Puppet");
  ASSERT_NE(puppet, nullptr);
  EXPECT_EQ(puppet->localPosition(), glm::vec3(1, 2, 3));
  EXPECT_NEAR(puppet->localEulerAngles().y, 90.f, 1e-3f);
  EXPECT_EQ(puppet->localScale(), glm::vec3(2));
  EXPECT_FALSE(puppet->activeSelf());
  ASSERT_NE(puppet->get<FollowBone>(), nullptr);
  EXPECT_EQ(puppet->get<FollowBone>()->bone.get(), puppet->findChild("Root/Tip"));
  EXPECT_EQ(w.component<FollowBone>("Watcher")->bone.get(), puppet->findChild("Root/Tip"));
  std::vector<std::string> children;
  for (SceneObject* c : puppet->children()) children.push_back(c->name());
  EXPECT_EQ(children, (std::vector<std::string>{"Root", "Skin", "Hat"}));
  EXPECT_EQ(puppet->findChild("Root/Tip")->localPosition(), glm::vec3(0, 1, 0));
  auto* mesh = puppet->findChild("Skin")->get<ModelMesh>();
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->mesh.text, "Strip");
  EXPECT_EQ(mesh->model->path, "models/toy/toy.glb");

  // Spawned like any template, at a place and a turn.
  SceneObject* spawned = SceneBuilder(w.runtime, w.content).instantiate("models/toy/toy.glb", {5, 0, 5}, glm::quat(1, 0, 0, 0));
  EXPECT_EQ(spawned->name(), "Model");
  EXPECT_EQ(spawned->position(), glm::vec3(5, 0, 5));
  EXPECT_TRUE(spawned->findChild("Skin")->get<ModelMesh>()->renderMesh());
}

// A model mesh written in a scene file by hand, by name or by index, and one naming nothing.
TEST_F(ModelInstanceTest, ModelMeshesInSceneFiles) {
  w.loadText(R"({"objects": [
    {"name": "ByName", "components": [{"type": "ModelMesh", "model": "models/toy/toy.glb", "mesh": "Strip"}]},
    {"name": "ByIndex", "components": [{"type": "ModelMesh", "model": "models/toy/toy.glb", "mesh": 0}]},
    {"name": "Wrong", "components": [{"type": "ModelMesh", "model": "models/toy/toy.glb", "mesh": "Nothing"}]}]})");
  EXPECT_TRUE(w.component<ModelMesh>("ByName")->renderMesh());
  EXPECT_TRUE(w.component<ModelMesh>("ByIndex")->renderMesh());
  // Not inside an instance: no joints to follow, so the bind pose.
  for (const glm::mat4& m : w.component<ModelMesh>("ByIndex")->renderSkin()) EXPECT_EQ(m, glm::mat4(1.f));
  EXPECT_FALSE(w.component<ModelMesh>("Wrong")->renderMesh());
  const auto said = std::count_if(w.logLines.begin(), w.logLines.end(), [](const std::string& l) {
    return l.find("no mesh \"Nothing\" in models/toy/toy.glb") != std::string::npos;
  });
  EXPECT_EQ(said, 1);
}

// A clip file that starts from the model's clips keeps the skeleton's tracks and adds the
// gameplay parts' (the tool holder's swing), and may say which clips play once.
TEST_F(ModelInstanceTest, ClipFilesExtendTheModelsClips) {
  w.temp.write("content/models/toy/clips.json", R"({"model": "models/toy/toy.glb", "clips": [
    {"name": "Bend", "length": 1, "loop": false, "tracks": {"Hand": {"pos": [[0, [0, 0, 0]], [1, [0, 1, 0]]]}}},
    {"name": "Wave", "length": 0.5, "loop": true, "tracks": {"Hand": {"rot": [[0, [0, 0, 0]], [0.5, [0, 90, 0]]]}}}]})");
  w.loadText(R"({"objects": [{"name": "Toy", "components": [
      {"type": "Animator", "clips": "models/toy/clips.json", "defaultClip": "Bend"}],
    "children": [{"template": "models/toy/toy.glb"}, {"name": "Hand"}]}]})");
  auto* anim = w.component<Animator>("Toy");
  EXPECT_EQ(anim->boundPartCount(), 3u);
  EXPECT_TRUE(anim->hasClip("Wave"));
  w.frames(90);  // past the end of the once-only Bend: it holds its last pose
  EXPECT_FALSE(anim->isPlaying("Bend"));
  EXPECT_NEAR(glm::degrees(glm::angle(at("Toy/Model/Root")->localRotation())), 90.f, 0.01f);
  EXPECT_NEAR(at("Toy/Hand")->localPosition().y, 1.f, 1e-5f);
  EXPECT_EQ(at("Toy/Model/Root/Tip")->localScale(), glm::vec3(2));
}

// A broken model stops the load with its one line, wherever it is named.
TEST_F(ModelInstanceTest, ABrokenModelStopsTheLoadNamingIt) {
  w.temp.write("content/models/toy/bad.glb", "glTF but not really");
  int n = 0;
  struct Case {
    const char* scene;
    const char* error;
  };
  for (const Case& c : {Case{R"({"objects": [{"template": "models/toy/bad.glb"}]})", "models/toy/bad.glb: is not valid glTF"},
                        Case{R"({"objects": [{"name": "T", "components": [
                                {"type": "Animator", "clips": "models/toy/bad.glb"}]}]})",
                             "field \"clips\": models/toy/bad.glb: is not valid glTF"},
                        Case{R"({"objects": [{"name": "T", "components": [
                                {"type": "ModelMesh", "model": "models/toy/none.glb"}]}]})",
                             "field \"model\": models/toy/none.glb: no such model file"}}) {
    const std::string file = "scenes/Broken" + std::to_string(++n) + ".json";  // each read once: files are cached
    w.temp.write("content/" + file, c.scene);
    try {
      SceneBuilder(w.runtime, w.content).loadFile(file);
      ADD_FAILURE() << c.scene;
    } catch (const SceneError& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace wt
