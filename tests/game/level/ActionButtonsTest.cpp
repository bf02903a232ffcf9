// The three action buttons, pressed on the HUD: one action at a time, the tool cycle with
// its sounds, the hit's striking window and the pick-up's timing.
#include <algorithm>

#include "LevelFixture.h"
#include "engine/anim/Animator.h"
#include "engine/physics/ShapeVolumes.h"
#include "game/level/GameUIControl.h"
#include "game/world/PlayerMovementControl.h"

namespace wt::test {
namespace {

constexpr int kStory2 = 1;  // a collection story; its character is Players[1]

// A wait of s seconds started by a click ends this many frames after the click's frame: it
// counts from that frame's time, though the click lands before that frame's clock moves on.
int framesAfterClick(float seconds) { return static_cast<int>(seconds * 60.f + 0.5f); }

class ActionButtonsTest : public LevelFixture {
 protected:
  void SetUp() override { startLevel(kStory2); }
  PlayerMovementControl& movement() { return *player().get<PlayerMovementControl>(); }
  SceneObject& hand() { return *movement().Hand; }
  std::string clip() { return std::string(player().get<Animator>()->currentClip()); }
  bool volumeOn(const char* tool) { return hand().findChild(tool)->get<BoxVolume>()->enabled(); }
  int soundsOf(const std::string& clipPath) {
    return static_cast<int>(std::count_if(world.sounds.begin(), world.sounds.end(), [&](const TestWorld::Sound& s) {
      return s.source == player().name() && s.clip == clipPath;
    }));
  }
  bool idle() { return !hud().IsHitting && !hud().IsPickingUp && !hud().WeaponChanging; }
  void changeTool() {
    ASSERT_TRUE(click("ChangeToolButton"));
    frames(framesAfterClick(1.2f));
    ASSERT_TRUE(idle());
  }
};

TEST_F(ActionButtonsTest, ChangingToolCyclesEmptyAxeHammerEmptyWithTwoSounds) {
  const std::string sound = "sounds/player/tool_change.wav";
  frames(1);
  EXPECT_FALSE(shown("UI/HUD/HitButton"));  // nothing in the hand to hit with

  ASSERT_TRUE(click("ChangeToolButton"));
  EXPECT_TRUE(hud().WeaponChanging);
  EXPECT_EQ(clip(), "Change_Weapon");
  EXPECT_EQ(framesUntil([&] { return hand().activeSelf(); }), framesAfterClick(1.f));
  EXPECT_EQ(hud().HoldingWeaponInHand, 1);
  EXPECT_TRUE(hand().findChild("Axe")->activeSelf());
  EXPECT_FALSE(hand().findChild("Hammer")->activeSelf());
  EXPECT_EQ(soundsOf(sound), 1);
  EXPECT_EQ(clip(), "Idle");
  EXPECT_EQ(framesUntil([&] { return idle(); }), 12);  // 0.2 s more
  frames(1);
  EXPECT_TRUE(shown("UI/HUD/HitButton"));

  changeTool();
  EXPECT_EQ(hud().HoldingWeaponInHand, 2);
  EXPECT_FALSE(hand().findChild("Axe")->activeSelf());
  EXPECT_TRUE(hand().findChild("Hammer")->activeSelf());
  EXPECT_EQ(soundsOf(sound), 2);

  changeTool();
  EXPECT_EQ(hud().HoldingWeaponInHand, 0);
  EXPECT_FALSE(hand().activeSelf());
  EXPECT_FALSE(hand().findChild("Hammer")->activeSelf());
  EXPECT_EQ(soundsOf(sound), 2);  // putting the tool away is silent
}

TEST_F(ActionButtonsTest, OneActionAtATimeAndNoneOnceTheLevelIsLost) {
  ASSERT_TRUE(click("ChangeToolButton"));
  frames(20);
  ASSERT_TRUE(click("ChangeToolButton"));  // pressed while the first change runs: ignored
  frames(framesAfterClick(1.2f));
  EXPECT_TRUE(idle());
  EXPECT_EQ(hud().HoldingWeaponInHand, 1);

  ASSERT_TRUE(click("HitButton"));
  frames(10);
  ASSERT_TRUE(click("ChangeToolButton"));
  EXPECT_FALSE(hud().WeaponChanging);
  frames(framesAfterClick(1.2f));
  EXPECT_EQ(hud().HoldingWeaponInHand, 1);

  hud().isAlive = false;
  ASSERT_TRUE(click("ChangeToolButton"));
  ASSERT_TRUE(click("HitButton"));
  EXPECT_TRUE(idle());
}

TEST_F(ActionButtonsTest, OnlyTheShownToolStrikesAndOnlyBetweenHalfASecondAndOne) {
  changeTool();  // the axe
  frames(60);    // its sound has ended: a hit sound needs the character's source idle
  const int hitsBefore = soundsOf("sounds/player/hit1.wav");
  ASSERT_TRUE(click("HitButton"));
  EXPECT_TRUE(hud().IsHitting);
  EXPECT_EQ(clip(), "Hit");
  EXPECT_EQ(soundsOf("sounds/player/hit1.wav"), hitsBefore + 1);

  std::vector<int> axeOn;
  for (int frame = 1; frame <= 80; ++frame) {
    frames(1);
    if (volumeOn("Axe")) axeOn.push_back(frame);
    EXPECT_FALSE(volumeOn("Hammer"));
  }
  ASSERT_FALSE(axeOn.empty());
  EXPECT_EQ(axeOn.front(), framesAfterClick(0.5f));
  EXPECT_EQ(axeOn.back(), framesAfterClick(1.f) - 1);
  EXPECT_EQ(axeOn.size(), 30u);
  EXPECT_EQ(clip(), "Idle");
  EXPECT_TRUE(idle());
}

TEST_F(ActionButtonsTest, PickingUpHoldsTheCharacterForOnePointTwoSeconds) {
  // The world shows the button while the character stands in an item's volume.
  object("UI/HUD/PickUpButton").setActive(true);
  world.input.setStickOverride({0.f, 0.5f});  // the stick held up all along
  ASSERT_TRUE(click("PickUpButton"));
  const glm::vec3 from = player().position();
  EXPECT_TRUE(hud().IsPickingUp);
  EXPECT_EQ(clip(), "PickUp");
  EXPECT_EQ(framesUntil([&] { return clip() == "Idle"; }), framesAfterClick(1.f));
  EXPECT_EQ(soundsOf("sounds/player/pickup.wav"), 1);
  EXPECT_EQ(framesUntil([&] { return idle(); }), 12);
  EXPECT_NEAR(glm::distance(player().position(), from), 0.f, 1e-5f);
  frames(10);
  EXPECT_GT(glm::distance(player().position(), from), 0.1f);  // free to walk again
}

}  // namespace
}  // namespace wt::test
