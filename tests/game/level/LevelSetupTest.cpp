// Each story's set-up once its tutorial has typed out and the level has started: the HUD
// groups, the countdown, the camera, the partner's health and the character.
#include <cmath>

#include "LevelFixture.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/world/FollowCamera.h"
#include "game/level/GameUIControl.h"
#include "game/level/LevelManager.h"

namespace wt::test {
namespace {

// What one story must look like after set-up. The index counts from zero while scene paths and
// store keys count from one. The countdown is compared just for timed stories, and a null
// loggedTime means the log is not checked, not that it must be silent.
struct StoryCase {
  int index;
  bool collection, hunting, medicine, timed, partner;
  float countdown;  // first-run stored time of a timed story
  float cameraHeight, cameraDistance;
  const char* loggedTime;  // the time value the set-up logs, if any
};

void PrintTo(const StoryCase& s, std::ostream* os) { *os << "story index " << s.index; }

// Index 3 alone has another camera, and index 9 alone combines medicine with a countdown. The
// partner rows, 4 and 7, are untimed.
const StoryCase kStories[] = {
    {0, false, false, false, false, false, 0, 1, 2.5f, nullptr},
    {1, true, false, false, true, false, 200, 1, 2.5f, nullptr},
    {2, false, true, false, true, false, 200, 1, 2.5f, "200"},
    {3, false, false, false, true, false, 120, 5.5f, 3.5f, nullptr},
    {4, false, false, true, false, true, 0, 1, 2.5f, nullptr},
    {5, false, true, false, true, false, 250, 1, 2.5f, "250"},
    {6, true, false, false, true, false, 250, 1, 2.5f, nullptr},
    {7, false, false, true, false, true, 0, 1, 2.5f, nullptr},
    {8, false, true, false, true, false, 250, 1, 2.5f, nullptr},
    {9, false, false, true, true, false, 300, 1, 2.5f, nullptr},
};

class LevelSetupTest : public LevelFixture, public ::testing::WithParamInterface<StoryCase> {};

TEST_P(LevelSetupTest, ConfiguresTheStoryAfterItsTutorial) {
  const StoryCase& s = GetParam();
  openLevel(s.index);
  // One frame lets the opened level show its tutorial before the mission set-up has run.
  frames(1);
  // The tutorial phase: the story's panel and picture, nothing of the mission yet.
  EXPECT_TRUE(shown("UI/TutorialPanel/Tutorial" + std::to_string(s.index + 1)));
  EXPECT_EQ(object("UI/TutorialPanel").get<UiImage>()->sprite->path,
            "ui/tutorial/story" + std::to_string(s.index + 1) + ".png");
  EXPECT_FALSE(shown("UI/HUD/TimeContainer"));
  EXPECT_FALSE(level().Timer);
  // Counted since the fixture was built, start scene included, so an extra interstitial anywhere
  // on the way here fails the test.
  EXPECT_EQ(ads.interstitialsShown, 1);

  typeOutTutorial();
  const int configured = framesUntil([&] { return !object("UI/TutorialPanel").activeSelf(); });
  EXPECT_EQ(configured, 114);  // 1.9 s after the frame the last text was complete
  // Read before another frame runs, because the next one already takes the first countdown step.
  const float start = level().TimeFloat;
  frames(1);

  EXPECT_EQ(level().CurrentStory, s.index);
  EXPECT_EQ(shown("UI/HUD/CollectionContainer"), s.collection);
  EXPECT_EQ(shown("UI/HUD/HuntedContainer"), s.hunting);
  EXPECT_EQ(shown("UI/HUD/MedicineContainer"), s.medicine);
  EXPECT_EQ(shown("UI/HUD/TimeContainer"), s.timed);
  EXPECT_EQ(level().Timer, s.timed);
  if (s.timed) {
    EXPECT_EQ(start, s.countdown);
    // Exact equality relies on the same single-precision subtraction as in the game: 200 becomes
    // 199.985. The second step starts from the value read back, since taking both steps off the
    // stored time at once could round differently.
    EXPECT_EQ(level().TimeFloat, s.countdown - 0.015f);
    const float before = level().TimeFloat;
    frames(1);
    EXPECT_EQ(level().TimeFloat, before - 0.015f);
  }

  auto* camera = world.component<FollowCamera>("Main Camera");
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->height, s.cameraHeight);
  EXPECT_EQ(camera->distance, s.cameraDistance);
  SceneObject& character = player();
  EXPECT_TRUE(character.activeInHierarchy());
  // The camera follows the anchor below the chosen character, not the character's root.
  EXPECT_EQ(camera->target.get(), character.findChild("CameraAnchor"));

  // The partner's bar shows and drains a fixed step a frame.
  EXPECT_EQ(shown("UI/HUD/FriendHealthContainer"), s.partner);
  EXPECT_EQ(hud().FriendInjuredLevel, s.partner);
  if (s.partner) {
    const float health = hud().friendHealthFloat;
    EXPECT_LT(health, 1.f);
    frames(10);
    // Ten frames drain 0.001 in all. The tolerance absorbs the rounding gathered over ten separate
    // subtractions.
    EXPECT_NEAR(health - hud().friendHealthFloat, 10 * 0.0001f, 1e-6f);
    EXPECT_FLOAT_EQ(object("UI/HUD/FriendHealthContainer/FriendHealth").get<UiImage>()->fillAmount, hud().friendHealthFloat);
  }
  if (s.loggedTime) {
    EXPECT_TRUE(logged(s.loggedTime)) << s.loggedTime;
  }
}

// The generated suffix counts from one, so index 0 runs as Story1.
INSTANTIATE_TEST_SUITE_P(Stories, LevelSetupTest, ::testing::ValuesIn(kStories),
                         [](const auto& info) { return "Story" + std::to_string(info.param.index + 1); });

class LevelStartTest : public LevelFixture {};

TEST_F(LevelStartTest, TheCharacterComesFromTheStoreAndStandsAtTheSpawnPoint) {
  // Written after the start scene has seeded the store and before the level loads, so that the
  // set-up finds this choice. The key says 3 where startLevel takes index 2.
  world.prefs.setInt("Story3Player", 1);  // another character for story 3 on this load
  startLevel(2);
  SceneObject& character = object("World/Players/Player1");
  EXPECT_TRUE(character.activeInHierarchy());
  EXPECT_FALSE(object("World/Players/Player0").activeSelf());
  EXPECT_FALSE(object("World/Players/Player2").activeSelf());
  EXPECT_TRUE(object("World/Stories/Story3").activeSelf());
  const glm::vec3 spawn = object("World/Stories/Story3/SpawnPoint").position();
  // Nothing has steered the character since the start, so it must still be at the spawn point; the
  // tolerance covers float rounding in the transforms.
  EXPECT_NEAR(glm::distance(character.position(), spawn), 0.f, 1e-4f);
  // The angle list is indexed from zero, like the story index.
  EXPECT_NEAR(character.eulerAngles().y, level().PlayerYAngle.at(2), 1e-3f);
}

TEST_F(LevelStartTest, CountersShowTheLifetimeCountsAndMissionProgress) {
  world.prefs.setInt("Deer", 4);
  // A negative count is stored on purpose: the label has to print it as it is, not clamp it to
  // zero.
  world.prefs.setInt("Medicine", -1);
  startLevel(1);
  auto text = [&](const std::string& path) { return object(path).get<Text>()->text; };
  EXPECT_EQ(text("UI/HUD/Counters/Deer/Count"), "X 4");
  EXPECT_EQ(text("UI/HUD/Counters/Rabbit/Count"), "X 0");
  EXPECT_EQ(text("UI/HUD/Counters/Medicine/Count"), "X -1");
  // The mission counter is set directly, and the HUD gets a frame to take it over. Wood and rock
  // have their own targets, 4 and 3.
  level().WoodAchieved = 2;
  frames(1);
  EXPECT_EQ(text("UI/HUD/CollectionContainer/CollectionWoodDetail"), "2 / 4");
  EXPECT_EQ(text("UI/HUD/CollectionContainer/CollectionRockDetail"), "0 / 3");
  // The frame above took one step, leaving 199.985, yet the label must still read 200.
  EXPECT_EQ(text("UI/HUD/TimeContainer/timerText"), "200 sec");
}

}  // namespace
}  // namespace wt::test
