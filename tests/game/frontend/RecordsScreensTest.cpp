// Stars and records on the screens: the story cards, the complete screen's account of the win,
// the failed screen's best so far and the records screen; and the texts they are made of.
#include <gtest/gtest.h>

#include "FrontendWorld.h"
#include "engine/core/SceneObject.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Text.h"
#include "game/frontend/RecordTexts.h"
#include "game/frontend/WinSummary.h"
#include "game/progress/StoryRecords.h"

namespace wt {
namespace {

// Checks how stored wins, losses and lifetime counters turn into text on the screens. Apart from
// two checks of the wording alone, each test boots a fresh world, writes the store, and then loads
// the screen or walks to it from the menu. After stepping some frames it reads the Text components
// by their path. What a screen shows comes from that store, so the writes have to come before the
// load. Story indexes count from 0 in the store, while the names of cards and rows count from 1.
std::string textAt(const test::FrontendWorld& fw, const std::string& path) { return fw.component<Text>(path).text; }

TEST(RecordsScreensTest, TargetsNameWhatEachStoryAsksFor) {
  test::FrontendWorld fw;
  fw.boot();
  const RecordTexts texts(fw.world.content);
  struct Case {
    int index;
    const char* targets;
  };
  // A demand that a story does not make is left out of its text, so index 3 shows only its time.
  // Index 0 makes none of them and gets a sentence instead.
  for (Case c : {Case{0, "Reach the trail's end"}, Case{1, "4 wood · 3 rock · 200 s"}, Case{3, "120 s"},
                 Case{4, "2 medicine"}, Case{5, "6 animals · 250 s"},
                 Case{9, "3 medicine · 3 animals · 300 s"}}) {  // the hunt that follows the medicine
    EXPECT_EQ(texts.targets(c.index, fw.world.prefs), c.targets) << c.index;
  }
  // The countdown shown is the one the level will run, as the store holds it.
  fw.world.prefs.setFloat("Story4Time", 187.5f);
  // Index 3 reads the key "Story4Time", because the key's number is the index plus one. A fraction
  // is shown when there is one, while a whole 120 reads without decimals.
  EXPECT_EQ(texts.targets(3, fw.world.prefs), "187.5 s");
}

TEST(RecordsScreensTest, TimesReadAsMinutesAndSeconds) {
  // The seconds are cut, not rounded: 9.99 gives 0:09, and 125.4 is two minutes and 5.4 seconds,
  // shown as 2:05. Minutes do not roll over into hours, and a negative time counts as zero. The
  // first element is spelled out as a pair because it fixes the type for the bare braces after it.
  for (auto [seconds, shown] : {std::pair{0.f, "0:00"}, {9.99f, "0:09"}, {60.f, "1:00"}, {125.4f, "2:05"},
                                {3600.f, "60:00"}, {-3.f, "0:00"}}) {
    EXPECT_EQ(RecordTexts::duration(seconds), shown) << seconds;
  }
}

TEST(RecordsScreensTest, CardsShowTargetsAlwaysAndRecordsOnlyWhenUnlocked) {
  test::FrontendWorld fw;
  fw.boot();
  // These two stories are opened before the screen loads. Story 5 keeps its locked flag, although
  // it gets a record below.
  fw.world.prefs.setInt("Story2Locked", 0);
  fw.world.prefs.setInt("Story3Locked", 0);
  // The arguments are the story's index, the stars and the seconds, so this win belongs on card 1
  // as three stars and 0:41.
  recordStoryWin(fw.world.prefs, 0, 3, 41.f);
  recordStoryWin(fw.world.prefs, 1, 2, 125.f);
  recordStoryWin(fw.world.prefs, 4, 3, 60.f);  // a record of a story locked again by hand
  fw.world.load("SelectStory");
  fw.frames(1);
  const auto card = [](int n) { return "SelectCanvas/Cards/StoryButton" + std::to_string(n); };
  struct Case {
    int number;
    const char* record;  // nullptr: hidden
  };
  // Card 3 is open but has no win, card 5 has a win but is locked, and card 10 has neither. Only
  // being locked hides the record; a missing win is told in words.
  for (Case c : {Case{1, "★★★  0:41"}, Case{2, "★★☆  2:05"}, Case{3, "Not won yet"}, Case{5, nullptr}, Case{10, nullptr}}) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(fw.shown(card(c.number) + "/Record"), c.record != nullptr);
    if (c.record) {
      EXPECT_EQ(textAt(fw, card(c.number) + "/Record/Label"), c.record);
    }
    // Checked on the locked cards 5 and 10 too: a player may see what a story asks for before it
    // opens.
    EXPECT_FALSE(textAt(fw, card(c.number) + "/Targets").empty());
  }
  EXPECT_EQ(textAt(fw, card(7) + "/Targets"), "5 wood · 3 rock · 250 s");
}

TEST(RecordsScreensTest, TheCompleteScreenTellsTheWinAndPopsANewRecord) {
  struct Case {
    float previousBest;  // 0: the first win
    float seconds;
    bool record;
  };
  // The win takes 95 s, shown as 1:35. It is a record as the first win and against 120 s, but not
  // against 80 s.
  for (Case c : {Case{0.f, 95.f, true}, Case{80.f, 95.f, false}, Case{120.f, 95.f, true}}) {
    SCOPED_TRACE(c.previousBest);
    test::FrontendWorld fw;
    fw.boot();
    // Zero stands for no earlier win, so nothing is written and the win below finds an empty
    // record.
    if (c.previousBest > 0.f) recordStoryWin(fw.world.prefs, 2, 1, c.previousBest);
    recordStoryWin(fw.world.prefs, 2, 2, c.seconds);
    // Must name the same story as the win just recorded, or the screen would show nothing of it.
    fw.world.prefs.setInt("StorySelected", 2);
    fw.world.load("Complete");
    fw.frames(1);
    EXPECT_EQ(textAt(fw, "CompleteCanvas/Window/RunTime"), "Time 1:35");
    EXPECT_EQ(textAt(fw, "CompleteCanvas/Window/Stars"), "☆☆☆");  // the stars come one by one
    // Even a true record stays hidden at first, so the check after 60 more frames sees it appear.
    EXPECT_FALSE(fw.shown("CompleteCanvas/Window/NewRecord"));
    fw.frames(60);
    EXPECT_EQ(textAt(fw, "CompleteCanvas/Window/Stars"), "★★☆");
    EXPECT_EQ(fw.shown("CompleteCanvas/Window/NewRecord"), c.record);
    bool fanfare = false;
    // The world is new for each case, so a fanfare found in the list belongs to this win.
    for (const auto& s : fw.world.sounds) fanfare = fanfare || s.clip == "sounds/ui/record.wav";
    EXPECT_EQ(fanfare, c.record);
    if (c.record) {
      EXPECT_EQ(textAt(fw, "CompleteCanvas/Window/NewRecord/Label"), "New record!");
      fw.frames(60);  // the pop has settled at full size
      EXPECT_FLOAT_EQ(fw.object("CompleteCanvas/Window/NewRecord")->localScale().x, 1.f);
    }
  }
}

TEST(RecordsScreensTest, TheCompleteScreenTellsNothingOfAnotherStorysWin) {
  test::FrontendWorld fw;
  fw.boot();
  // The last win is story index 4's, while the screen opens for index 5.
  recordStoryWin(fw.world.prefs, 4, 3, 50.f);
  fw.world.prefs.setInt("StorySelected", 5);
  fw.world.load("Complete");
  // Longer than the 61 frames in which the test above has its stars and record, so what is missing
  // here is not merely late.
  fw.frames(90);
  EXPECT_FALSE(fw.shown("CompleteCanvas/Window/Stars"));
  EXPECT_FALSE(fw.shown("CompleteCanvas/Window/RunTime"));
  EXPECT_FALSE(fw.shown("CompleteCanvas/Window/NewRecord"));
}

TEST(RecordsScreensTest, TheFailedScreenShowsTheBestSoFar) {
  test::FrontendWorld fw;
  fw.boot();
  fw.world.prefs.setInt("StorySelected", 3);
  fw.world.load("Failed");
  fw.frames(1);
  EXPECT_EQ(textAt(fw, "FailedCanvas/Window/BestSoFar"), "No win yet: this could be the first!");
  // 71.9 s is cut to 1:11. The loss that follows must not wipe out this best.
  recordStoryWin(fw.world.prefs, 3, 2, 71.9f);
  recordStoryLoss(fw.world.prefs, 3);
  fw.world.load("Failed");
  fw.frames(1);
  EXPECT_EQ(textAt(fw, "FailedCanvas/Window/BestSoFar"), "Best so far: ★★☆  1:11");
}

TEST(RecordsScreensTest, TheRecordsScreenShowsEveryStoryAndTheLifetimeCounters) {
  test::FrontendWorld fw;
  fw.boot();
  recordStoryWin(fw.world.prefs, 0, 3, 30.f);
  // Losses count as plays: two of them give row 10 the number 2, with empty stars and a dash for
  // the time.
  recordStoryLoss(fw.world.prefs, 9);
  recordStoryLoss(fw.world.prefs, 9);
  for (auto [key, n] : {std::pair{"Rabbit", 4}, {"Deer", 2}, {"Goat", 1}, {"Wood", 9}, {"Rock", 6}, {"MedicineFound", 5},
                        {"MetresWalked", 1234}, {"MetresSwum", 87}, {"LandminesTriggered", 3}}) {
    fw.world.prefs.setInt(key, n);
  }
  fw.world.prefs.setInt("Medicine", -1);  // the stock, spent: not what the screen counts
  fw.world.load("Menu");
  fw.frames(1);
  fw.play("click RecordsButton\nwait 2.5");
  // Stops the test here, as the paths below exist only on the records screen.
  ASSERT_EQ(fw.scene(), "Records");
  const std::string rows = "RecordsCanvas/Window/Stories/Story";
  EXPECT_EQ(textAt(fw, rows + "1/Stars"), "★★★");
  EXPECT_EQ(textAt(fw, rows + "1/Time"), "0:30");
  EXPECT_EQ(textAt(fw, rows + "1/Plays"), "1");
  EXPECT_EQ(textAt(fw, rows + "10/Stars"), "☆☆☆");
  EXPECT_EQ(textAt(fw, rows + "10/Time"), "–");
  EXPECT_EQ(textAt(fw, rows + "10/Plays"), "2");
  const std::string counters = "RecordsCanvas/Window/Counters/";
  // Each counter's object carries the name of its store key, so the key also builds the path.
  for (auto [key, shown] : {std::pair{"Rabbit", "4"}, {"Deer", "2"}, {"Goat", "1"}, {"Wood", "9"}, {"Rock", "6"},
                            {"MedicineFound", "5"}, {"MetresWalked", "1234"}, {"MetresSwum", "87"},
                            {"LandminesTriggered", "3"}}) {
    EXPECT_EQ(textAt(fw, counters + key + "/Value"), shown) << key;
  }
  fw.play("click BackButton\nwait 2.5");
  EXPECT_EQ(fw.scene(), "Menu");
}

// Keyboard and controller reach the records screen from the menu and leave it by the back key.
TEST(RecordsScreensTest, KeysAndControllerOpenAndLeaveTheRecords) {
  for (const char* key : {"R", "Pad_Y"}) {
    SCOPED_TRACE(key);
    test::FrontendWorld fw;
    fw.boot();
    fw.world.load("Menu");
    fw.frames(1);
    fw.play(std::string("key ") + key + "\nwait 2.5");
    ASSERT_EQ(fw.scene(), "Records");
    // Taken after the screen has opened, so only the click of leaving is counted.
    const size_t sounds = fw.world.sounds.size();
    fw.play("key back\nwait 2.5");
    EXPECT_EQ(fw.scene(), "Menu");
    EXPECT_EQ(fw.buttonSounds(sounds), 1);
    // Under an open panel (a key being bound, say) the key is not the records button's.
    fw.play("click SoundControlsButton\nwait 0.5\nkey " + std::string(key) + "\nwait 2.5");
    // The same wait was enough to open the records above, so still being on the menu means the key
    // was ignored.
    EXPECT_EQ(fw.scene(), "Menu");
  }
}

}  // namespace
}  // namespace wt
