// The best survival runs in the progress store: ordered by score, then days, equal runs in the
// order they were played; ten kept; a damaged value reads as none.
#include <gtest/gtest.h>

#include "engine/prefs/PrefsStore.h"
#include "game/survival/BestRuns.h"
#include "support/TempDir.h"

namespace wt {
namespace {

std::vector<std::string> table(const PrefsStore& prefs) {
  std::vector<std::string> rows;
  for (const auto& r : readBestRuns(prefs)) rows.push_back(std::to_string(r.score) + "/" + std::to_string(r.days) + " " + r.cause);
  return rows;
}

class BestRuns : public ::testing::Test {
 protected:
  test::TempDir dir;
  PrefsStore prefs{dir / "store.json"};
};

TEST_F(BestRuns, ThreeRunsTakeTheirPlaces) {
  struct Case {
    SurvivalRunRecord run;
    int place;
  };
  const std::vector<Case> cases = {
      {{12, 1, "Thirst"}, 0},
      {{30, 2, "Hunger"}, 0},     // a higher score goes first
      {{12, 2, "Crocodile"}, 1},  // at equal score more days go first
      {{12, 1, "Landmine"}, 3},   // an equal run goes after the older one
  };
  for (const Case& c : cases) EXPECT_EQ(addBestRun(prefs, c.run), c.place) << c.run.cause;
  EXPECT_EQ(table(prefs), (std::vector<std::string>{"30/2 Hunger", "12/2 Crocodile", "12/1 Thirst", "12/1 Landmine"}));
}

TEST_F(BestRuns, TenAreKept) {
  for (int i = 0; i < 10; ++i) addBestRun(prefs, {10 + i, 1, "Hunger"});
  EXPECT_EQ(addBestRun(prefs, {10, 0, "Thirst"}), -1) << "below the tenth: not kept";
  EXPECT_EQ(addBestRun(prefs, {50, 3, "Exhaustion"}), 0);
  const auto rows = table(prefs);
  ASSERT_EQ(rows.size(), kBestRunsKept);
  EXPECT_EQ(rows.front(), "50/3 Exhaustion");
  EXPECT_EQ(rows.back(), "11/1 Hunger") << "the lowest run dropped out";
}

TEST_F(BestRuns, ADamagedValueReadsAsNoRuns) {
  for (const char* value : {"not json", "{\"score\": 3}", "[{\"score\": \"x\", \"days\": 1, \"cause\": \"Thirst\"}]"}) {
    prefs.setText(kBestRunsKey, value);
    EXPECT_TRUE(readBestRuns(prefs).empty()) << value;
    EXPECT_EQ(addBestRun(prefs, {4, 1, "Thirst"}), 0) << value;
  }
}

}  // namespace
}  // namespace wt
