// The character from the joystick's axes: speeds and clips, turning on the spot, footsteps on
// its one audio source, the swimming drain and the action buttons in and out of the water.
#include <gtest/gtest.h>

#include <cmath>

#include "MiniLevel.h"

namespace wt {
namespace {

using test::kPondX;

class PlayerMovement : public test::MiniLevel {
 protected:
  void SetUp() override { build(); }

  void stick(float x, float y) {
    control->AxisX = x;
    control->AxisY = y;
  }
  void holdTool() {
    control->Hand->setActive(true);
    control->Hand->child(0)->setActive(true);
  }
  SceneObject* changeButton() { return hud->WeaponChangeAndHitButton[0].get(); }
  SceneObject* hitButton() { return hud->WeaponChangeAndHitButton[1].get(); }
  // Puts the character in the pond and lets the water's contact reach it.
  void wade() {
    place(kPondX, 0.f, 90.f);
    for (int i = 0; i < 10 && !control->IsOnWater; ++i) frames(1);
    ASSERT_TRUE(control->IsOnWater);
  }
};

struct Gait {
  float axis;
  bool toolInHand;
  float unitsPerSecond;  // along the heading; negative is backwards
  const char* clip;
  const char* footstep;  // the sound family of the first step
};

void PrintTo(const Gait& g, std::ostream* os) { *os << "AxisY " << g.axis << (g.toolInHand ? " with a tool" : ""); }

class PlayerGait : public PlayerMovement, public ::testing::WithParamInterface<Gait> {};

TEST_P(PlayerGait, SpeedClipAndFootstepFollowTheStick) {
  const Gait g = GetParam();
  if (g.toolInHand) holdTool();
  const glm::vec3 from = player->position();
  stick(0.f, g.axis);
  frames(60);
  const glm::vec3 moved = player->position() - from;
  EXPECT_NEAR(-moved.z, g.unitsPerSecond, 0.02f);  // it faces -Z
  EXPECT_NEAR(moved.x, 0.f, 0.01f);
  EXPECT_EQ(anim->currentClip(), g.clip);
  ASSERT_FALSE(playerSounds().empty());
  EXPECT_NE(playerSounds().front().find(g.footstep), std::string::npos) << playerSounds().front();
}

INSTANTIATE_TEST_SUITE_P(Stick, PlayerGait,
                         ::testing::Values(Gait{0.3f, false, 0.9f, "Walk_Forward", "player/walk"},
                                           Gait{0.7f, false, 2.1f, "Walk_Forward", "player/walk"},
                                           Gait{0.7001f, false, 2.1003f, "Run", "player/run"},
                                           Gait{1.f, false, 3.f, "Run", "player/run"},
                                           Gait{1.f, true, 3.f, "RunSword", "player/run"},
                                           Gait{0.5f, true, 1.5f, "Walk_Forward", "player/walk"},
                                           Gait{-0.5f, false, -0.5f, "Walk_Backward", "player/walk"},
                                           Gait{-1.f, false, -1.f, "Walk_Backward", "player/walk"}));

TEST_F(PlayerMovement, TurningOnTheSpotKeepsTheClipAndMakesNoSteps) {
  stick(0.f, 0.5f);
  frames(30);
  ASSERT_EQ(anim->currentClip(), "Walk_Forward");
  frames(30);  // the last footstep has ended
  const glm::vec3 at = player->position();
  const size_t steps = playerSounds().size();
  const float heading = player->eulerAngles().y;

  stick(1.f, 0.f);
  frames(60);
  EXPECT_NEAR(std::remainder(player->eulerAngles().y - heading, 360.f), 50.f, 0.05f);  // clockwise from above
  EXPECT_EQ(anim->currentClip(), "Walk_Forward");
  EXPECT_LT(glm::distance(player->position(), at), 0.02f);
  EXPECT_EQ(playerSounds().size(), steps);

  stick(-0.5f, 0.f);
  frames(60);
  EXPECT_NEAR(std::remainder(player->eulerAngles().y - heading, 360.f), 25.f, 0.05f);

  stick(0.f, 0.f);
  frames(1);
  EXPECT_EQ(anim->currentClip(), "Idle");
}

TEST_F(PlayerMovement, FootstepsFollowOneAnotherOnTheOneSource) {
  stick(0.f, 0.5f);
  frames(200);
  std::vector<uint64_t> at;
  for (const auto& s : w.world.sounds)
    if (s.source == "Player0") at.push_back(s.frame);
  ASSERT_GE(at.size(), 6u);
  // Each step starts once the one before has ended: the walk clips last 0.45 s (27 frames).
  for (size_t i = 1; i < at.size(); ++i) {
    EXPECT_GE(at[i] - at[i - 1], 27u);
    EXPECT_LE(at[i] - at[i - 1], 28u);
  }
}

TEST_F(PlayerMovement, AHitSoundDelaysTheStepsAndAnExplosionCutsIn) {
  control->AttackSoundClip();
  const uint64_t hitAt = rt().time().frameCount;
  stick(0.f, 0.5f);
  frames(30);
  ASSERT_GE(w.world.sounds.size(), 2u);
  EXPECT_NE(w.world.sounds[w.world.sounds.size() - 2].clip.find("player/hit"), std::string::npos);
  EXPECT_GE(w.world.sounds.back().frame - hitAt, 21u);  // the hit lasts 0.35 s

  ASSERT_TRUE(voice->isPlaying());
  control->ExplosionSoundClip();
  EXPECT_EQ(playerSounds().back(), "sounds/player/explosion.wav");
}

TEST_F(PlayerMovement, EnergyRunsOutAfter4348FramesInTheWaterAndFailsOnce) {
  wade();
  level->EnergyLevel = 1.f;  // full, as the character starts
  frames(4347);
  EXPECT_TRUE(hud->isAlive);
  EXPECT_GT(level->EnergyLevel, 0.f);
  EXPECT_EQ(anim->currentClip(), "swimIdle");
  frames(1);
  EXPECT_FALSE(hud->isAlive);
  EXPECT_LE(level->EnergyLevel, 0.f);
  const float left = level->EnergyLevel;
  frames(60);
  EXPECT_EQ(level->EnergyLevel, left) << "the movement gate closed: no further drain";
  EXPECT_EQ(fadeTarget(), "Failed");
}

TEST_F(PlayerMovement, SwimmingDrainsPerFrameAndStandsStillWhilePaused) {
  wade();
  level->EnergyLevel = 1.f;
  stick(0.f, 1.f);
  frames(100);
  EXPECT_NEAR(level->EnergyLevel, 1.f - 100 * 0.00023f, 1e-5f);
  EXPECT_EQ(anim->currentClip(), "Swim");
  EXPECT_NE(playerSounds().back().find("player/swim"), std::string::npos);

  rt().time().timeScale = 0.f;
  const glm::vec3 at = player->position();
  const size_t sounds = playerSounds().size();
  frames(200);  // the swim sound (1.2 s) ends meanwhile; no new one starts while paused
  EXPECT_NEAR(level->EnergyLevel, 1.f - 100 * 0.00023f, 1e-5f);
  EXPECT_LT(glm::distance(player->position(), at), 1e-4f);
  EXPECT_EQ(playerSounds().size(), sounds);
}

TEST_F(PlayerMovement, ActionButtonsFollowTheHandAndTheWater) {
  frames(1);
  EXPECT_FALSE(hitButton()->activeSelf()) << "no tool, no hit button";
  EXPECT_TRUE(changeButton()->activeSelf());
  holdTool();
  frames(1);
  EXPECT_TRUE(hitButton()->activeSelf());

  wade();
  stick(0.f, 0.3f);
  frames(1);
  EXPECT_FALSE(hitButton()->activeSelf());
  EXPECT_FALSE(changeButton()->activeSelf());

  // Only turning: no water step this frame, so the hit button shows; the change button waits
  // for the shore.
  stick(1.f, 0.f);
  frames(1);
  EXPECT_TRUE(hitButton()->activeSelf());
  EXPECT_FALSE(changeButton()->activeSelf());

  place(0.f, 0.f);
  stick(0.f, 0.f);
  frames(3);
  EXPECT_FALSE(control->IsOnWater);
  EXPECT_TRUE(changeButton()->activeSelf());
  EXPECT_TRUE(hitButton()->activeSelf());
}

TEST_F(PlayerMovement, AnActionHoldsTheCharacterStillForItsLength) {
  stick(0.f, 1.f);
  hud->IsPickingupObjectButtonPressed();
  const glm::vec3 at = player->position();
  frames(71);  // 1.2 s less a frame
  EXPECT_LT(test::horizontalDistance(player->position(), at), 1e-3f);
  EXPECT_EQ(anim->currentClip(), "Idle");  // the pick-up hands back to idle at 1 s
  frames(3);
  EXPECT_GT(test::horizontalDistance(player->position(), at), 0.05f);
  EXPECT_EQ(anim->currentClip(), "Run");
}

}  // namespace
}  // namespace wt
