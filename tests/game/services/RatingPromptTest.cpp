/*
 * Runs the rating prompt and the shared pop-up panel against the real service objects, with time
 * set by hand. A test usually plants a stored stamp, opens a scene so that the rating check runs
 * for one frame, then reads the panel, the button names, the preferences or the trace. The stamp
 * has to be in the preferences before the scene opens, because the check compares it with the
 * world's clock in that frame. Later tests click the buttons and drive the pop-up manager
 * directly, covering what each answer stores, opens or ends.
 */
#include <gtest/gtest.h>

#include "ServiceWorld.h"
#include "engine/net/DateText.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/services/AdsInappManager.h"
#include "game/services/PopUpManager.h"
#include "game/services/RatingManager.h"

namespace wt {
namespace {

using test::ServiceWorld;

// visibleButtons() reports names in this order, so the expected lists in the tests must follow it
// too.
const std::vector<std::string> kButtons = {"OkButton",      "QuitYesButton",   "QuitNoButton",
                                           "RateYesButton", "RateLaterButton", "RateNeverButton"};

// The service objects, then (when `menu`) the scene at list position 1 with a RatingManager
// added to it, whose check runs in the next frame.
void openScene(ServiceWorld& w, bool menu) {
  // The service objects must exist before the second load: the pop-up canvas persists across it,
  // and the check shows its prompt there.
  w.world->loadText(test::serviceScene({"AdsInAppManager", "CrossPromotion", "PopupCanvas"}));
  w.frames(1);
  if (menu) {
    w.world->load("Menu");
  } else {
    w.world->loadText(R"({"objects": [{"name": "SomeScreen"}]})");
  }
  w.world->runtime.createObject("RatingCheck")->add<RatingManager>();
  w.frames(1);
}

// Goes through the canvas because the panel must be reachable while inactive too; several tests
// assert exactly that state.
SceneObject& panel(ServiceWorld& w) { return *w.world->runtime.find("PopupCanvas")->findChild("PopUpPanel"); }
bool prompting(ServiceWorld& w) {
  return panel(w).activeSelf() && w.world->find("RateNeverButton") != nullptr;
}
Button& button(ServiceWorld& w, const std::string& name) { return *w.world->find(name)->get<Button>(); }
std::vector<std::string> visibleButtons(ServiceWorld& w) {
  std::vector<std::string> out;
  for (const auto& b : kButtons) {
    if (w.world->find(b)) out.push_back(b);
  }
  return out;
}

// Stores a first-check stamp this many minutes before the clock's time; returns its text.
std::string stamp(ServiceWorld& w, int64_t minutesAgo) {
  // Works on a copy, so the world's own clock stays at 21:05; 4 minutes ago gives a stamp of
  // 21:01.
  test::SetClock then = w.clock;
  then.advanceMinutes(-minutesAgo);
  // Marks the first check as already done; without it the check would only store a new stamp and
  // not prompt.
  w.world->prefs.setInt("GettingFirstInstance", 1);
  w.world->prefs.setText("oldDateTime", formatGeneralDateTime(then.time));
  return formatGeneralDateTime(then.time);
}

TEST(RatingManager, PromptsByTheMinutesPartOfTheElapsedTime) {
  // Only the minutes left over after whole hours count, and they must reach 5: 65 minutes is 1 h 5
  // min and prompts, 62 is 1 h 2 min and does not. A day and 7 minutes prompts through its 7,
  // while a stamp 10 minutes in the future gives a negative part.
  const std::pair<int64_t, bool> cases[] = {{4, false},  {5, true},   {59, true}, {60, false},
                                            {65, true},  {62, false}, {-10, false}, {24 * 60 + 7, true}};
  for (const auto& [minutes, prompts] : cases) {
    SCOPED_TRACE(minutes);
    ServiceWorld w;
    const std::string before = stamp(w, minutes);
    openScene(w, true);
    EXPECT_EQ(prompting(w), prompts);
    // A prompt renews the stamp (unsaved); no prompt leaves it.
    EXPECT_EQ(w.world->prefs.getText("oldDateTime"), prompts ? formatGeneralDateTime(w.clock.time) : before);
    if (prompts) {
      EXPECT_EQ(w.world->find("PopUpHeading")->get<Text>()->text, "RATE THIS GAME");
      EXPECT_EQ(w.world->find("PopUpMessage")->get<Text>()->text,
                "How do you like this game? Help others by rating it on the AppStore");
      EXPECT_EQ(visibleButtons(w), (std::vector<std::string>{"RateYesButton", "RateLaterButton", "RateNeverButton"}));
    }
  }
}

TEST(RatingManager, OnlyTheSceneAtListPositionOnePrompts) {
  ServiceWorld w;
  // Half an hour would prompt on the menu, so the scene alone decides the result here.
  stamp(w, 30);
  openScene(w, false);
  EXPECT_FALSE(panel(w).activeSelf());
}

TEST(RatingManager, FirstCheckStampsAndSavesWithoutPrompting) {
  ServiceWorld w;
  openScene(w, true);
  EXPECT_FALSE(panel(w).activeSelf());
  EXPECT_EQ(w.world->prefs.getInt("GettingFirstInstance"), 1);
  EXPECT_EQ(w.world->prefs.getText("oldDateTime"), "3/7/2024 9:05:00 PM");
  EXPECT_GE(w.world->saves, 1);
}

TEST(RatingManager, UnreadableStampEndsTheCheck) {
  ServiceWorld w;
  w.world->prefs.setInt("GettingFirstInstance", 1);
  // The clock's own moment, but written day first with dots, unlike the month-first, 12-hour text
  // the check stores.
  w.world->prefs.setText("oldDateTime", "07.03.2024 21:05:00");
  openScene(w, true);
  EXPECT_FALSE(panel(w).activeSelf());
  EXPECT_EQ(w.world->prefs.getText("oldDateTime"), "07.03.2024 21:05:00");
}

TEST(RatingManager, YesOpensTheStoreAndTheQuestionComesBack) {
  ServiceWorld w;
  stamp(w, 10);
  openScene(w, true);
  ASSERT_TRUE(prompting(w));
  button(w, "RateYesButton").click();
  EXPECT_FALSE(panel(w).activeSelf());
  EXPECT_EQ(w.openedAddresses(), std::vector<std::string>{"market://details?id=" + NetSettings::build().applicationId});
  EXPECT_EQ(w.world->prefs.getInt("NeverRate"), 0);
}

TEST(RatingManager, NeverIsFinalAcrossRestarts) {
  // Declared outside both worlds so the data directory outlives the first one and the second
  // starts from its stored preferences.
  test::TempDir shared;
  const auto dataDir = shared.path() / "data";
  {
    ServiceWorld first(dataDir);
    stamp(first, 10);
    first.world->prefs.save();
    openScene(first, true);
    ASSERT_TRUE(prompting(first));
    button(first, "RateNeverButton").click();
    EXPECT_FALSE(panel(first).activeSelf());
  }
  ServiceWorld second(dataDir);
  EXPECT_EQ(second.world->prefs.getInt("NeverRate"), 1);
  // The new world's clock starts at 21:05 again. Seven minutes on, either the old stamp (17
  // minutes) or the renewed one (7) would be due, so only the stored refusal holds the prompt
  // back.
  second.clock.advanceMinutes(7);
  openScene(second, true);
  EXPECT_FALSE(panel(second).activeSelf());
}

TEST(PopUpManager, QuitConfirmationShowsExactlyYesAndNo) {
  ServiceWorld w;
  // No stamp is planted, so this first check leaves the panel closed for the quit question.
  openScene(w, true);
  auto* popUps = w.world->find("PopupCanvas")->get<PopUpManager>();
  EXPECT_EQ(PopUpManager::instance, popUps);
  popUps->displayApplicationQuitPopup();
  EXPECT_EQ(visibleButtons(w), (std::vector<std::string>{"QuitYesButton", "QuitNoButton"}));
  EXPECT_EQ(w.world->find("PopUpHeading")->get<Text>()->text, "Alert");
  EXPECT_EQ(w.world->find("PopUpMessage")->get<Text>()->text, "Are you sure you want to quit this game?");

  button(w, "QuitNoButton").click();
  EXPECT_FALSE(panel(w).activeSelf());
  EXPECT_FALSE(w.world->runtime.quitRequested());

  popUps->DisplayPopUp();  // the plain message keeps the texts it has
  EXPECT_EQ(visibleButtons(w), std::vector<std::string>{"OkButton"});
  EXPECT_EQ(w.world->find("PopUpHeading")->get<Text>()->text, "Alert");
  button(w, "OkButton").click();
  EXPECT_FALSE(panel(w).activeSelf());

  popUps->displayApplicationQuitPopup();
  button(w, "QuitYesButton").click();
  EXPECT_TRUE(w.world->runtime.quitRequested());
  EXPECT_EQ(w.world->runtime.exitCode(), 0);
}

TEST(PopUpManager, LaterClosesWithoutStoringAndTheCanvasPersists) {
  ServiceWorld w;
  stamp(w, 10);
  openScene(w, true);
  ASSERT_TRUE(prompting(w));
  // Read after the prompt has already renewed the stamp, so the comparison below isolates what the
  // click does.
  const std::string stampNow = w.world->prefs.getText("oldDateTime");
  button(w, "RateLaterButton").click();
  EXPECT_FALSE(panel(w).activeSelf());
  EXPECT_EQ(w.world->prefs.getText("oldDateTime"), stampNow);
  EXPECT_EQ(w.world->prefs.getInt("NeverRate"), 0);
  EXPECT_TRUE(w.world->find("PopupCanvas")->persistent());
}

}  // namespace
}  // namespace wt
