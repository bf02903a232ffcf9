// The rules of a survival run that need no island: the run's tuning file (the shipped one reads,
// a broken one fails with a line naming the file and the key), goals taking turns (met, missed
// at dusk, wood counting once home), who may play and as which animal.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/prefs/PrefsStore.h"
#include "engine/scene/Content.h"
#include "game/survival/Goals.h"
#include "game/survival/RunTuning.h"
#include "game/survival/SurvivalAccess.h"
#include "support/TempDir.h"

namespace wt {
namespace {

TEST(SurvivalRunTuning, TheShippedFileReadsAndABrokenOneNamesFileAndKey) {
  Content shipped(Content::defaultRoots());
  const RunTuning t = RunTuning::read(shipped, "survival/run.json");
  EXPECT_FALSE(t.goals.empty());
  EXPECT_GT(t.needs.mealOf("goat"), 0.f);

  std::ifstream in(std::string(WT_CONTENT_DIR) + "/survival/run.json");
  const nlohmann::json good = nlohmann::json::parse(in);
  struct Case {
    nlohmann::json patch;
    const char* error;
  };
  const std::vector<Case> cases = {
      {{{"needs", {{"thirstPerSecond", -1}}}}, "run.json: needs.thirstPerSecond must be a number >= 0"},
      {{{"needs", {{"drink", 2}}}}, "run.json: needs.drink must be from 0 to 1"},
      {{{"home", {{"center", "x"}}}}, "run.json: home.center must be a ground point [x, z]"},
      {{{"goals", nlohmann::json::array()}}, "run.json: goals must hold at least one goal"},
      {{{"goals", {{{"text", "Swim"}, {"kind", "swim"}, {"count", 1}}}}}, "run.json: goals[0].kind must be"},
      {{{"goals", {{{"text", "Hunt"}, {"kind", "hunt"}, {"animal", "goat"}, {"count", 0}}}}},
       "run.json: goals[0].count must be at least 1"},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    nlohmann::json broken = good;
    broken.merge_patch(c.patch);
    dir.write("survival/run.json", broken.dump());
    Content content({dir.path()});
    try {
      RunTuning::read(content, "survival/run.json");
      ADD_FAILURE() << "read: " << c.error;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
  }
}

GoalRule hunt(const char* animal, int count) { return {"hunt", GoalRule::Kind::Hunt, animal, count, true}; }
GoalRule wood(int count) { return {"wood", GoalRule::Kind::Wood, "", count, false}; }
GoalRule boat() { return {"boat", GoalRule::Kind::Boat, "", 1, true}; }

TEST(SurvivalGoals, TakeTurnsAsTheyAreMetOrMissed) {
  Goals goals({hunt("goat", 2), wood(3), boat()});
  EXPECT_FALSE(goals.onHunt("deer")) << "another animal";
  EXPECT_FALSE(goals.onHunt("goat"));
  EXPECT_TRUE(goals.onHunt("goat"));
  EXPECT_EQ(goals.current().kind, GoalRule::Kind::Wood);

  // Wood counts once brought home, and only for the goal it was gathered for.
  goals.onWood();
  goals.onWood();
  EXPECT_FALSE(goals.onPlace(false, false));
  EXPECT_EQ(goals.progress(), 0);
  EXPECT_FALSE(goals.onPlace(true, false));
  EXPECT_EQ(goals.progress(), 2);
  goals.onDusk();  // not due by dusk: still open
  goals.onWood();
  EXPECT_TRUE(goals.onPlace(true, false));

  // Dusk comes before the boat is reached: missed, and the list starts over.
  goals.onDusk();
  EXPECT_EQ(goals.current().kind, GoalRule::Kind::Hunt);
  EXPECT_EQ(goals.progress(), 0);
  EXPECT_EQ(goals.met(), 2);
}

TEST(SurvivalAccess, OpensWithTheLastStoryAndOffersTheAnimalsOfTheStoriesWon) {
  struct Case {
    const char* name;
    std::vector<int> storiesWon;  // story indices with stars
    bool key, dev;
    bool open;
    std::vector<int> animals;
  };
  // Story players as the first start seeds them: stories 1, 4 and 10 are played by 0, 0 and 1.
  const std::vector<Case> cases = {
      {"nothing won", {}, false, false, false, {}},
      {"all but the last", {0, 1, 2, 3, 4, 5, 6, 7, 8}, false, false, false, {0, 1, 2}},
      {"the last and the first", {0, 9}, false, false, true, {0, 1}},
      {"the store key", {}, true, false, true, {0, 1, 2}},
      {"a development build", {}, false, true, true, {0, 1, 2}},
  };
  const int players[10] = {0, 1, 2, 0, 1, 0, 2, 0, 2, 1};
  for (const Case& c : cases) {
    test::TempDir dir;
    PrefsStore prefs(dir / "store.json");
    for (int s = 0; s < 10; ++s) prefs.setInt("Story" + std::to_string(s + 1) + "Player", players[s]);
    for (int s : c.storiesWon) prefs.setInt("Story" + std::to_string(s + 1) + "Stars", 2);
    if (c.key) prefs.setInt(kSurvivalUnlockedKey, 1);
    EXPECT_EQ(survivalUnlocked(prefs, c.dev), c.open) << c.name;
    EXPECT_EQ(survivalAnimals(prefs, c.dev), c.animals) << c.name;
  }
}

}  // namespace
}  // namespace wt
