// What the character touches: medicine and reward items, landmines and the finish zone.
#include <gtest/gtest.h>

#include "MiniLevel.h"
#include "engine/physics/ShapeVolumes.h"
#include "engine/prefs/PrefsStore.h"

namespace wt {
namespace {

using nlohmann::json;

// The kind doubles as the template's file name, so "reward" loads templates/items/reward.json; the
// item lies at ground height.
json item(const std::string& kind, const std::string& name, float x, float z) {
  return {{"template", "templates/items/" + kind + ".json"}, {"name", name}, {"position", {x, 0, z}}};
}

// The centre is raised by half the box's height so that it stands on the ground instead of sinking
// into it.
json finishZone(float z) {
  return {{"name", "Finish"},
          {"tag", "Complete"},
          {"position", {0, 0, z}},
          {"components", {{{"type", "BoxVolume"}, {"isTrigger", true}, {"size", {3, 3, 1}}, {"center", {0, 1.5, 0}}}}}};
}

class PlayerContacts : public test::MiniLevel {
 protected:
  // This is the stored count. The tests compare it with level->MedicineAchive, the level's own
  // tally, because a pick-up has to raise both.
  int medicine() { return rt().prefs().getInt("Medicine"); }
  SceneObject* pickUpButton() { return hud->PickUpButton.get(); }
  // The stick goes back to zero after n frames, so frames run later in the test add no walking.
  void walk(float axis, int n) {
    control->AxisY = axis;
    frames(n);
    control->AxisY = 0.f;
  }
};

TEST_F(PlayerContacts, PickingUpInsideAVolumeCollectsAtOnce) {
  build(json::array({item("medicine", "Kit", 0, 0)}));
  frames(2);
  EXPECT_TRUE(pickUpButton()->activeSelf()) << "standing in the item offers the button";
  EXPECT_EQ(level->MedicineAchive, 0);

  hud->IsPickingupObjectButtonPressed();
  frames(1);
  EXPECT_EQ(level->MedicineAchive, 1);
  EXPECT_EQ(medicine(), 1);
  EXPECT_FALSE(pickUpButton()->activeSelf());
  EXPECT_TRUE(logged("start")) << "the medicine check ran";
  ASSERT_NE(find("Kit"), nullptr) << "removed only after a second";
  // The item outlives its collection by a second while the character still stands in it, so these
  // frames also show that it is not counted again.
  frames(60);
  EXPECT_EQ(find("Kit"), nullptr);
  EXPECT_EQ(level->MedicineAchive, 1) << "collected once";
}

TEST_F(PlayerContacts, WalkingIntoAnItemWhileThePickUpRunsCollectsIt) {
  // The action holds the stick's motion, so the step into the item is a push (here: a placement).
  build(json::array({item("reward", "Basket", 0, -2.2f)}));
  // The first press is made 2.2 units from the basket and runs its full 1.2 s (72 frames), so an
  // action without an item must leave the tally at zero.
  hud->IsPickingupObjectButtonPressed();
  frames(72);  // the action ends with nothing in reach
  EXPECT_EQ(level->MedicineAchive, 0);

  place(0.f, -0.4f);
  frames(2);
  // A hidden button proves that z = -0.4, 1.8 units short of the basket, is still outside its
  // volume; otherwise the press below would collect at once.
  ASSERT_FALSE(pickUpButton()->activeSelf());
  hud->IsPickingupObjectButtonPressed();
  frames(30);
  place(0.f, -1.6f);  // a step into the basket's volume, half a second into the action
  frames(2);
  EXPECT_EQ(level->MedicineAchive, 1) << "a reward counts as medicine";
  EXPECT_EQ(medicine(), 1);
}

TEST_F(PlayerContacts, OnePressCollectsTwoOverlappingItems) {
  // The items sit 0.3 to either side of x = 0, so a character standing there is inside both
  // volumes when the single press comes.
  build(json::array({item("medicine", "KitA", 0.3f, 0), item("reward", "BasketB", -0.3f, 0)}));
  frames(2);
  hud->IsPickingupObjectButtonPressed();
  frames(2);
  EXPECT_EQ(level->MedicineAchive, 2);
  EXPECT_EQ(medicine(), 2);
}

TEST_F(PlayerContacts, LeavingARewardHidesTheButtonLeavingMedicineDoesNot) {
  // Six units between the items keep them from being in reach together, so each button check
  // concerns one item alone.
  build(json::array({item("reward", "Basket", 0, 0), item("medicine", "Kit", 6, 0)}));
  frames(2);
  ASSERT_TRUE(pickUpButton()->activeSelf());
  place(0.f, 4.f);
  frames(3);
  EXPECT_FALSE(pickUpButton()->activeSelf());

  place(6.f, 0.f);
  frames(3);
  ASSERT_TRUE(pickUpButton()->activeSelf());
  place(6.f, 4.f);
  frames(3);
  EXPECT_TRUE(pickUpButton()->activeSelf());
}

TEST_F(PlayerContacts, ALandmineBlowsUpAndEndsTheLevel) {
  build(json::array({{{"template", "templates/items/landmine.json"}, {"name", "Mine"}, {"position", {0, 0, -2}}}}));
  // Half stick walks 1.5 units a second, so the 90 frames below allow 2.25 units, enough to reach
  // the mine 2 units ahead.
  control->AxisY = 0.5f;
  SceneObject* blast = nullptr;
  for (int i = 0; i < 90 && !blast; ++i) {
    frames(1);
    blast = find("Explosion");
  }
  ASSERT_NE(blast, nullptr);
  // The blast belongs at the mine's own position, not at the character's.
  EXPECT_NEAR(blast->position().z, -2.f, 1e-4f);
  EXPECT_EQ(find("Mine"), nullptr);
  EXPECT_FALSE(hud->isAlive);
  EXPECT_TRUE(logged("Game Over"));
  EXPECT_EQ(anim->currentClip(), "BlastDeath");
  EXPECT_EQ(playerSounds().back(), "sounds/player/explosion.wav");

  // AxisY is still 0.5 here; without the end of the level, the next 61 frames would carry the
  // character about 1.5 units.
  const glm::vec3 at = player->position();
  frames(61);
  EXPECT_LT(test::horizontalDistance(player->position(), at), 1e-3f) << "the stick moves it no more";
  EXPECT_EQ(fadeTarget(), "Failed");
  frames(120);
  EXPECT_EQ(find("Explosion"), nullptr) << "the blast clears itself away";
}

// What entering the finish zone does for each story index.
struct FinishCase {
  int story;
  bool partner;       // the partner is treated: her drain stops, a stored medicine goes to her
  bool storyComplete;  // the last story's panel, then the complete screen
};

// GoogleTest finds this overload by argument-dependent lookup and prints it for a failing case in
// place of the struct's raw bytes.
void PrintTo(const FinishCase& c, std::ostream* os) { *os << "story index " << c.story; }

class FinishZone : public PlayerContacts, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(FinishZone, EndsTheStoryItsOwnWay) {
  const FinishCase c = GetParam();
  build(json::array({finishZone(-2.f)}), c.story);
  // Set after the build and before the walk, so a cleared flag can be put down to the zone.
  hud->FriendInjuredLevel = true;
  hud->friendHealthFloat = 1.f;
  // Full stick covers 3 units a second: 40 frames make 2 units, which ends at the zone's centre.
  walk(1.f, 40);  // into the zone
  frames(1);

  EXPECT_EQ(hud->FriendInjuredLevel, !c.partner);
  // Nothing was collected, so the count starts at 0 and the one medicine handed to the partner
  // takes it to -1.
  EXPECT_EQ(medicine(), c.partner ? -1 : 0);
  EXPECT_EQ(fadeTarget(), "");
  SceneObject* panel = level->StoryCompletePanel.get();
  // The checks from here fall about 1, 2 and 4 seconds after entry. An ordinary story fades by the
  // second; the last story shows its panel by the first and fades only by the third.
  seconds(1.05f);
  EXPECT_EQ(panel->activeSelf(), c.storyComplete);
  seconds(1.f);
  EXPECT_EQ(fadeTarget(), c.storyComplete ? "" : "Complete");
  if (c.storyComplete) {
    seconds(2.f);
    EXPECT_EQ(fadeTarget(), "Complete");
  }
  EXPECT_TRUE(hud->isAlive);
}

INSTANTIATE_TEST_SUITE_P(Stories, FinishZone,
                         ::testing::Values(FinishCase{0, false, false}, FinishCase{1, false, false},
                                           FinishCase{2, false, false}, FinishCase{3, false, false},
                                           FinishCase{4, true, false}, FinishCase{5, false, false},
                                           FinishCase{6, false, false}, FinishCase{7, true, false},
                                           FinishCase{8, false, false}, FinishCase{9, false, true}));

}  // namespace
}  // namespace wt
