// The mission checks the world calls after raising a counter, and the outcome sequences.
#include "LevelFixture.h"
#include "engine/ui/Text.h"
#include "game/level/GameUIControl.h"
#include "game/level/LevelManager.h"
#include "game/world/PlayerMovementControl.h"

namespace wt::test {
namespace {

// Names the level manager's check to call, so that one table can drive all three.
enum class Check { Collection, Hunting, Medicine };

// One call of a phase check: the counters it finds and what it must bring about. A phase that ends
// may either finish the story or send the player on to a destination.
struct MissionCase {
  const char* name;
  int story;
  int wood, rock, hunted, medicine;  // counters raised before the check
  Check check;
  const char* message;      // the pop-up's text, or null for none
  const char* destination;  // switched on, or null
  bool succeeds;            // the fade to "Complete" follows 2 s later
};

// Story indices count from zero, the names from one. Story 2 needs 4 wood and 3 rock, so 4 and 2
// leave it open. Rows with a message switch on a destination and must not fade, and nine kills in
// a collection story change nothing.
const MissionCase kCases[] = {
    {"Story2Collected", 1, 4, 3, 0, 0, Check::Collection, nullptr, nullptr, true},
    {"Story2NotYet", 1, 4, 2, 0, 0, Check::Collection, nullptr, nullptr, false},
    {"Story7Collected", 6, 5, 3, 0, 0, Check::Collection,
     "Good work! Now follow the map and move back to your home. Your friends are waiting for your help.",
     "World/Stories/Story7/Destination", false},
    {"Story3Hunted", 2, 0, 0, 3, 0, Check::Hunting, nullptr, nullptr, true},
    {"Story6Hunted", 5, 0, 0, 6, 0, Check::Hunting, "Good work! Now follow the map and move back to your home.",
     "World/Stories/Story6/Destination", false},
    {"Story9Hunted", 8, 0, 0, 3, 0, Check::Hunting, nullptr, nullptr, true},
    {"KillInACollectionStory", 1, 0, 0, 9, 0, Check::Hunting, nullptr, nullptr, false},
    {"Story8Medicine", 7, 0, 0, 0, 1, Check::Medicine,
     "Hurry up! Move back to your injured partner and provide him collected medicine.",
     "World/Stories/Story8/Destination", false},
};

void PrintTo(const MissionCase& c, std::ostream* os) { *os << c.name; }

class MissionTest : public LevelFixture, public ::testing::WithParamInterface<MissionCase> {
 protected:
  // Calls the check directly, as the world does after raising a counter, so no pick-up or kill has
  // to be played out.
  void run(Check check) {
    LevelManager& l = level();
    if (check == Check::Collection) l.ManageLevelsThatRequireCollectionOfObjects();
    if (check == Check::Hunting) l.ManageLevelsThatRequireHuntingAnimals();
    if (check == Check::Medicine) l.ManageLevelsThatRequireCollectionOfMedicine();
  }
  std::string popupText() { return object("UI/InGamePopup/InGamePopupText").get<Text>()->text; }
};

TEST_P(MissionTest, ThePhaseCheckEndsThePhase) {
  const MissionCase& c = GetParam();
  startLevel(c.story);
  LevelManager& l = level();
  // Set once the level has started, and all in the same frame as the check, so the check sees the
  // complete set of counts.
  l.WoodAchieved = c.wood;
  l.RockAchieved = c.rock;
  l.HuntedAnimal = c.hunted;
  l.MedicineAchive = c.medicine;
  run(c.check);
  // No frame has run since the check, so the pop-up and the destination must change within the
  // call itself.
  EXPECT_EQ(shown("UI/InGamePopup"), c.message != nullptr);
  if (c.message) {
    EXPECT_EQ(popupText(), c.message);
  }
  if (c.destination) {
    EXPECT_TRUE(object(c.destination).activeSelf());
  }
  // Two seconds are 120 frames. Frame 119 must still show no fade and the next one starts it; rows
  // that do not succeed stay empty on both.
  frames(119);
  EXPECT_EQ(fadeTarget(), "");
  frames(1);
  EXPECT_EQ(fadeTarget(), c.succeeds ? "Complete" : "");
}

// The row's name becomes part of the test's name, so it may hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Phases, MissionTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

class LastStoryTest : public LevelFixture {};

TEST_F(LastStoryTest, MedicineThenHuntingThenTheBoat) {
  startLevel(9);
  LevelManager& l = level();
  l.MedicineAchive = 3;
  // Cleared so that the exact comparison below covers the lines of this one call.
  world.logLines.clear();
  l.ManageLevelsThatRequireCollectionOfMedicine();
  EXPECT_EQ(world.logLines, (std::vector<std::string>{"start", "start 2", "3", "3", "story9"}));
  // The third medicine switches the mission to hunting inside the call; the HUD groups are looked
  // at one frame later.
  EXPECT_FALSE(l.LevelofMedicine);
  EXPECT_TRUE(l.AnimalHunting);
  EXPECT_EQ(l.HuntingRequired, 3);
  frames(1);
  EXPECT_FALSE(shown("UI/HUD/MedicineContainer"));
  EXPECT_TRUE(shown("UI/HUD/HuntedContainer"));

  // Animals hunted during the medicine phase count: the next check ends the hunt.
  l.HuntedAnimal = 3;
  l.ManageLevelsThatRequireHuntingAnimals();
  EXPECT_TRUE(object("World/Stories/Story10/Destination").activeSelf());
  // The flag stays set after the hunt is fulfilled, so it tells the kind of mission and not that
  // animals are still wanted.
  EXPECT_TRUE(l.AnimalHunting);
  EXPECT_EQ(object("UI/InGamePopup/InGamePopupText").get<Text>()->text,
            "Finally.... It,s time to go back. Go toward the boat. Your friends are waiting there.");

  // The boat: the finish zone starts the story's end on the character's component.
  player().get<PlayerMovementControl>()->Component::start(l.StoryCompleted());
  // The panel opens on frame 60, one second in, and the fade starts 180 frames after that, on
  // frame 240.
  frames(59);
  EXPECT_FALSE(shown("UI/StoryCompletePanel"));
  frames(1);
  EXPECT_TRUE(shown("UI/StoryCompletePanel"));
  frames(179);
  EXPECT_EQ(fadeTarget(), "");
  frames(1);
  EXPECT_EQ(fadeTarget(), "Complete");
}

// Story 2 collects wood and rock, so even five medicines must get no further than the check's
// first log line. The last story logs the same "start" before its phase changes.
TEST_F(LastStoryTest, TheMedicineCheckOutsideAMedicineMissionOnlyLogs) {
  startLevel(1);
  world.logLines.clear();
  level().MedicineAchive = 5;
  level().ManageLevelsThatRequireCollectionOfMedicine();
  EXPECT_EQ(world.logLines, (std::vector<std::string>{"start"}));
}

}  // namespace
}  // namespace wt::test
