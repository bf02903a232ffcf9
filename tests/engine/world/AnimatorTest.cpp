// The animation component on a model: the default clip, cross-fades asked for every frame,
// blending, clips it lacks, switching it off and on, and the shipped lion model.
#include <gtest/gtest.h>

#include <algorithm>

#include "WorldTestSupport.h"
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animator.h"

namespace wt {
namespace {

// "Idle" turns the arm about Y (90 degrees at 0.5 s); "Swing" slides it along X at 2 units per
// second; "Lift" raises it once, 4 units per second for half a second.
constexpr const char* kClips = R"({"clips": [
  {"name": "Idle", "length": 1, "loop": true, "tracks": {
     "Arm": {"rot": [[0, [0, 0, 0]], [0.5, [0, 90, 0]], [1, [0, 180, 0]]], "pos": [[0, [0, 1, 0]]]}}},
  {"name": "Swing", "length": 1, "loop": true, "tracks": {"Arm": {"pos": [[0, [0, 1, 0]], [1, [2, 1, 0]]]}}},
  {"name": "Lift", "length": 0.5, "tracks": {"Arm": {"pos": [[0, [0, 1, 0]], [0.5, [0, 3, 0]]]}}}
]})";

class AnimatorOnModel : public ::testing::Test {
 protected:
  void SetUp() override {
    w.temp.write("content/models/toy/clips.json", kClips);
    w.loadText(R"({"objects": [{"name": "Toy", "components": [
        {"type": "Animator", "clips": "models/toy/clips.json", "defaultClip": "Idle"}],
      "children": [{"name": "Arm", "position": [0, 1, 0]}]}]})");
    anim = w.component<Animator>("Toy");
    arm = w.find("Toy")->findChild("Arm");
    ASSERT_TRUE(anim && arm);
  }
  int logCount(const std::string& part) const {
    return int(std::count_if(w.logLines.begin(), w.logLines.end(),
                             [&](const std::string& l) { return l.find(part) != std::string::npos; }));
  }

  test::TestWorld w;
  Animator* anim = nullptr;
  SceneObject* arm = nullptr;
};

TEST_F(AnimatorOnModel, DefaultClipPlaysFromTheStartAndMovesTheParts) {
  EXPECT_EQ(anim->currentClip(), "Idle");
  w.frames(15);  // 0.25 s
  EXPECT_TRUE(anim->isPlaying("Idle"));
  EXPECT_NEAR(anim->timeOf("Idle"), 0.25f, 1e-4f);
  EXPECT_NEAR(arm->localEulerAngles().y, 45.f, 0.5f);
  EXPECT_NEAR(arm->localPosition().y, 1.f, 1e-5f);
}

TEST_F(AnimatorOnModel, CrossFadeAskedEveryFrameContinuesAndBlends) {
  w.frames(6);
  for (int i = 1; i <= 30; ++i) {
    EXPECT_TRUE(anim->crossFade("Swing", 0.5f));
    w.frames(1);
    if (i == 15) {
      // Half way: half of each clip's pose; the swing ran 0.25 s (at 0.5 units) and was never restarted.
      EXPECT_NEAR(anim->weightOf("Swing"), 0.5f, 0.01f);
      EXPECT_NEAR(anim->weightOf("Idle"), 0.5f, 0.01f);
      EXPECT_NEAR(anim->timeOf("Swing"), 0.25f, 1e-3f);
      EXPECT_NEAR(arm->localPosition().x, 0.25f, 0.01f);
    }
  }
  EXPECT_FLOAT_EQ(anim->weightOf("Swing"), 1.f);
  EXPECT_FLOAT_EQ(anim->weightOf("Idle"), 0.f);
  EXPECT_NEAR(anim->timeOf("Swing"), 0.5f, 1e-3f);
  EXPECT_NEAR(arm->localPosition().x, 1.f, 0.01f);
  EXPECT_EQ(anim->currentClip(), "Swing");
}

// Back to a clip that has faded out completely starts it again; back to one still fading out
// picks it up where it is.
TEST_F(AnimatorOnModel, ReturningToAClipRestartsOnlyOnceItHasFadedOut) {
  anim->crossFade("Swing", 0.f);
  w.frames(18);  // 0.3 s into the swing
  anim->crossFade("Lift", 0.1f);
  w.frames(3);
  ASSERT_GT(anim->weightOf("Swing"), 0.f);
  anim->crossFade("Swing", 0.1f);
  EXPECT_NEAR(anim->timeOf("Swing"), 0.35f, 1e-3f) << "restarted while it still had weight";

  anim->crossFade("Lift", 0.1f);
  w.frames(40);  // the lift has ended and holds its last pose
  EXPECT_FALSE(anim->isPlaying("Lift"));
  EXPECT_FLOAT_EQ(anim->weightOf("Swing"), 0.f);
  EXPECT_NEAR(arm->localPosition().y, 3.f, 1e-4f);
  anim->crossFade("Swing", 0.1f);
  EXPECT_NEAR(anim->timeOf("Swing"), 0.f, 1e-5f) << "carried on after it had faded out";
  w.frames(1);
  EXPECT_TRUE(anim->isPlaying("Swing"));
}

TEST_F(AnimatorOnModel, UnknownClipDoesNothingAndIsLoggedOnce) {
  for (int i = 0; i < 10; ++i) {
    EXPECT_FALSE(anim->crossFade("Fly", 0.2f));
    EXPECT_FALSE(anim->play("Fly"));
    w.frames(1);
  }
  EXPECT_EQ(anim->currentClip(), "Idle");
  EXPECT_TRUE(anim->isPlaying("Idle"));
  EXPECT_EQ(logCount("no clip \"Fly\""), 1);
  EXPECT_FALSE(anim->crossFade("Swim", 0.2f));
  EXPECT_EQ(logCount("no clip \"Swim\""), 1);
}

TEST_F(AnimatorOnModel, SwitchedOffItStopsAndSwitchedOnItReplaysTheDefault) {
  anim->crossFade("Swing", 0.f);
  w.frames(30);
  anim->setEnabled(false);
  EXPECT_FALSE(anim->isPlaying("Swing"));
  const glm::vec3 held = arm->localPosition();
  w.frames(10);
  EXPECT_EQ(arm->localPosition(), held) << "moved while switched off";
  anim->setEnabled(true);
  EXPECT_EQ(anim->currentClip(), "Idle");
  EXPECT_FLOAT_EQ(anim->timeOf("Idle"), 0.f);
  w.frames(1);
  EXPECT_NEAR(arm->localPosition().x, 0.f, 1e-5f);
}

// The shipped lion: every track of its clips finds its bone, and the gallop swings the legs.
TEST(LionModel, ClipsBindToEveryBoneAndMoveTheLegs) {
  test::TestWorld w;
  w.loadText(R"({"objects": [{"name": "Lion", "components": [
      {"type": "Animator", "clips": "models/players/lion.glb", "defaultClip": "Idle"}],
      "children": [{"template": "models/players/lion.glb"}]}]})");
  SceneObject* lion = w.find("Lion");
  ASSERT_TRUE(lion);
  auto* anim = lion->get<Animator>();
  ASSERT_TRUE(anim);
  for (const auto& line : w.logLines) EXPECT_EQ(line.find("has no part"), std::string::npos) << line;
  for (const char* clip : {"Idle", "Walk_Forward", "Run", "Hit", "Swim"}) EXPECT_TRUE(anim->hasClip(clip)) << clip;
  EXPECT_EQ(anim->currentClip(), "Idle");
  SceneObject* leg = lion->findChild("Model/Root/Body/Chest/LegFL");
  ASSERT_TRUE(leg);
  const glm::quat rest = leg->localRotation();
  float widest = 0.f;
  for (int i = 0; i < 60; ++i) {
    anim->crossFade("Run", 0.2f);
    w.frames(1);
    widest = std::max(widest, glm::degrees(glm::angle(leg->localRotation() * glm::inverse(rest))));
  }
  EXPECT_GT(widest, 25.f);
}

// The viewer scene the model is looked at in: it loads headless, builds its navigation surface and
// shows the lion walking on the terrain.
TEST(LionModel, ViewerSceneShowsItWalkingOnTheTerrain) {
  test::WorldSystems w;
  w.world.load("ModelViewer");
  w.world.frames(30);
  SceneObject* lion = w.world.find("Lion");
  ASSERT_TRUE(lion);
  EXPECT_TRUE(lion->get<Animator>()->isPlaying("Walk_Forward"));
  EXPECT_TRUE(w.navigation.ready());
  const Terrain* ground = w.world.component<Terrain>("Ground");
  ASSERT_TRUE(ground);
  EXPECT_NEAR(lion->position().y, ground->heightAt(0.f, 0.f), 0.05f);
}

}  // namespace
}  // namespace wt
