// A story's records in the progress store: best stars and time replaced only by better ones,
// plays counted for wins and losses, the story's existing keys left alone.
#include <gtest/gtest.h>

#include "engine/prefs/PrefsStore.h"
#include "game/progress/DistanceLog.h"
#include "game/progress/StoryRecords.h"
#include "support/TestWorld.h"

namespace wt {
namespace {

TEST(StoryRecordsTest, ARecordIsReplacedOnlyByABetterOne) {
  test::TestWorld w;
  PrefsStore& prefs = w.prefs;
  struct Run {
    int stars;
    float seconds;
    bool newRecord;
    int bestStars;
    float bestTime;
  };
  // Story index 1 (story 2), in order: the first win, a slower one, a tie, a faster one with
  // fewer stars than before (a changed rule), a faster one.
  for (const Run& r : {Run{2, 90.f, true, 2, 90.f}, Run{1, 120.f, false, 2, 90.f}, Run{3, 90.f, false, 3, 90.f},
                       Run{1, 80.f, true, 3, 80.f}, Run{3, 45.5f, true, 3, 45.5f}}) {
    SCOPED_TRACE(r.seconds);
    const StoryWin win = recordStoryWin(prefs, 1, r.stars, r.seconds);
    EXPECT_EQ(win.newRecord, r.newRecord);
    const StoryRecord rec = readStoryRecord(prefs, 1);
    EXPECT_EQ(rec.stars, r.bestStars);
    ASSERT_TRUE(rec.bestTime);
    EXPECT_FLOAT_EQ(*rec.bestTime, r.bestTime);
    // What the complete screen shows is this run, record or not.
    const auto last = lastStoryWin(prefs, 1);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->stars, r.stars);
    EXPECT_FLOAT_EQ(last->seconds, r.seconds);
    EXPECT_EQ(last->newRecord, r.newRecord);
  }
  EXPECT_EQ(readStoryRecord(prefs, 1).plays, 5);
  EXPECT_EQ(prefs.getInt("Story2Stars"), 3);
  EXPECT_FLOAT_EQ(prefs.getFloat("Story2BestTime"), 45.5f);
  // The story's allowance is not a record: it is never written.
  EXPECT_FALSE(prefs.hasKey("Story2Time"));
}

TEST(StoryRecordsTest, ALossCountsAPlayAndNothingElse) {
  test::TestWorld w;
  recordStoryWin(w.prefs, 4, 2, 70.f);
  const int saves = w.saves;
  recordStoryLoss(w.prefs, 4);
  recordStoryLoss(w.prefs, 3);
  EXPECT_EQ(w.saves, saves + 2);
  const StoryRecord r = readStoryRecord(w.prefs, 4);
  EXPECT_EQ(r.plays, 2);
  EXPECT_EQ(r.stars, 2);
  EXPECT_FLOAT_EQ(r.bestTime.value_or(0.f), 70.f);
  // Story 4 was lost without a win: one play, no record.
  const StoryRecord never = readStoryRecord(w.prefs, 3);
  EXPECT_EQ(never.plays, 1);
  EXPECT_EQ(never.stars, 0);
  EXPECT_FALSE(never.bestTime);
  // The last win still belongs to story 5, not to the story lost since.
  EXPECT_TRUE(lastStoryWin(w.prefs, 4));
  EXPECT_FALSE(lastStoryWin(w.prefs, 3));
}

TEST(StoryRecordsTest, HandEditedStarsReadWithinOneToThree) {
  test::TestWorld w;
  for (auto [stored, read] : {std::pair{-4, 0}, {0, 0}, {3, 3}, {99, 3}}) {
    w.prefs.setInt("Story7Stars", stored);
    EXPECT_EQ(readStoryRecord(w.prefs, 6).stars, read) << stored;
  }
}

// Distances arrive a few centimetres a frame; the store gets whole metres in steps, the rest is
// carried, and nothing is lost at the end of the run. (Steps that floats hold exactly.)
TEST(StoryRecordsTest, DistancesAreWrittenInWholeMetresWithoutLoss) {
  test::TestWorld w;
  DistanceLog log;
  const int saves = w.saves;
  for (int frame = 0; frame < 480; ++frame) log.add(w.prefs, 0.0625f, false);  // 30 m forward
  for (int frame = 0; frame < 80; ++frame) log.add(w.prefs, -0.03125f, false);  // 2.5 m back
  for (int frame = 0; frame < 72; ++frame) log.add(w.prefs, 0.125f, true);  // 9 m swum
  EXPECT_EQ(w.saves - saves, 3);  // at 10, 20 and 30 m walked; the swim is still under a step
  log.flush(w.prefs);
  EXPECT_EQ(w.prefs.getInt(DistanceLog::kWalkedKey), 32);
  EXPECT_EQ(w.prefs.getInt(DistanceLog::kSwumKey), 9);
  log.add(w.prefs, 0.6f, false);  // with the half metre carried: one more
  log.flush(w.prefs);
  EXPECT_EQ(w.prefs.getInt(DistanceLog::kWalkedKey), 33);
}

}  // namespace
}  // namespace wt
