// Every story played through to its end by the program itself, headless, the way a player
// would: the tutorial's next button, the HUD's action buttons, the joystick along a path
// (walk-to) and `goto` to reach a target, never by setting game state. Each run is checked in
// its trace (the log lines, the fade, the scenes) and in the store it leaves behind. The failure
// paths are played the same way.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "engine/prefs/DataDir.h"
#include "engine/prefs/PrefsStore.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace wt {
namespace {

using nlohmann::json;

// The tutorial's texts of a story as the level scene holds them: the script waits for each to
// be typed (0.8 s of fade, then ten letters a second) and presses next, then waits for the
// level's 1.9 s start.
std::string tutorialScript(int story) {
  std::ifstream in(std::string(WT_CONTENT_DIR) + "/scenes/Level.json");
  const json scene = json::parse(in);
  const json* panel = nullptr;
  for (const auto& root : scene["objects"]) {
    if (root["name"] != "UI") continue;
    for (const auto& c : root["children"])
      if (c["name"] == "TutorialPanel") panel = &c;
  }
  if (!panel) return "# no tutorial panel\n";
  const json& tutorial = (*panel)["children"][size_t(story - 1)];
  std::vector<std::string> texts;
  for (const auto& c : tutorial["components"])
    if (c["type"] == "TypewriterText") texts = c["TutorialString"].get<std::vector<std::string>>();
  std::ostringstream s;
  for (size_t i = 0; i < texts.size(); ++i) {
    s << "wait " << 0.8 + 0.1 * double(texts[i].size()) + 0.3 << "\n";
    if (i + 1 < texts.size()) s << "click TutorialNextButton\n";
  }
  s << "wait 2.2\n";
  return s.str();
}

// Takes the tool in hand: one press for the axe, two for the hammer (from an empty hand).
std::string tool(int presses) {
  std::string s;
  for (int i = 0; i < presses; ++i) s += "click ChangeToolButton\nwait 1.3\n";
  return s;
}
// Goes up to an obstacle and strikes it.
std::string strike(const std::string& target) { return "goto " + target + "\nclick HitButton\nwait 1.3\n"; }
// An animal may step aside while the strike winds up: a second try costs nothing, since a dying
// animal takes no more strikes and stays for 3 s.
std::string hunt(const std::string& target) { return strike(target) + strike(target); }
std::string pickUp(const std::string& item) { return "walk-to " + item + " 90\nclick PickUpButton\nwait 1.3\n"; }

struct StoryRun {
  int story;
  std::string play;                        // the commands after the tutorial
  std::string endScene;                    // "Complete" or "Failed"
  std::vector<std::string> logLines;       // each must appear in the trace, as often as listed
  std::map<std::string, int> store;        // what the store holds afterwards
  const char* name;
  std::vector<std::string> sounds = {};    // clips that must have played
};

void PrintTo(const StoryRun& r, std::ostream* os) { *os << r.name; }

int countLog(const std::vector<json>& trace, const std::string& text) {
  int n = 0;
  for (const auto& e : test::traceEvents(trace, "log")) n += e.value("text", "") == text;
  return n;
}

class Story : public ::testing::TestWithParam<StoryRun> {};

TEST_P(Story, PlaysToItsEnd) {
  const StoryRun& r = GetParam();
  test::TempDir dir;
  const std::string script = tutorialScript(r.story) + r.play + "until-scene " + r.endScene + " 30\n";
  dir.write("play.txt", script);
  const std::string trace = (dir / "trace.jsonl").string();
  // A phone-shaped screen (19.5:9), as the game is laid out for.
  const auto run = test::runProgram({"--headless", "--width", "1560", "--height", "720", "--story",
                                     std::to_string(r.story), "--data-dir", (dir / "data").string(), "--script",
                                     (dir / "play.txt").string(), "--trace", trace});
  const auto lines = test::readTrace(trace);
  std::string errors;
  for (const auto& e : test::traceEvents(lines, "script-error")) errors += e.dump() + "\n";
  ASSERT_EQ(run.exitCode, 0) << errors << run.err << "\nscript:\n" << script;

  const auto fades = test::traceEvents(lines, "fade");
  ASSERT_FALSE(fades.empty());
  EXPECT_EQ(fades.front().value("to", ""), r.endScene) << "the first outcome decides";
  for (const auto& [text, times] : [&] {
         std::map<std::string, int> want;
         for (const auto& l : r.logLines) ++want[l];
         return want;
       }()) {
    EXPECT_EQ(countLog(lines, text), times) << "log line \"" << text << "\"";
  }
  for (const auto& e : test::traceEvents(lines, "log")) {
    EXPECT_EQ(e.value("text", "").find("missing reference"), std::string::npos) << e.dump();
  }

  for (const auto& clip : r.sounds) {
    bool played = false;
    for (const auto& e : test::traceEvents(lines, "sound")) played = played || e.value("clip", "") == clip;
    EXPECT_TRUE(played) << clip;
  }

  PrefsStore store(dir / "data" / kPrefsFileName);
  store.load();
  for (const auto& [key, value] : r.store) EXPECT_EQ(store.getInt(key), value) << key;
}

std::string story2Collection() {
  return tool(1) + strike("Tree1") + strike("Tree2") + strike("Tree3") + strike("Tree4") + tool(1) + strike("Rock1") +
         strike("Rock2") + strike("Rock3");
}

const std::vector<StoryRun> kRuns = {
    {1, "walk-to FinishZone 60\n", "Complete", {}, {{"Story2Locked", 0}, {"Medicine", 0}}, "Story1WalksToTheFlag"},
    {2, "wait 1\n" + story2Collection(), "Complete", {"Tree", "Tree", "Tree", "Tree", "Rock", "Rock", "Rock"},
     {{"Wood", 4}, {"Rock", 3}, {"Story3Locked", 0}, {"Story2Stars", 3}, {"LastWinStars", 3}, {"Story2Plays", 1}},
     "Story2CollectsWoodAndRock"},
    // The same story won with half its countdown gone earns fewer stars.
    {2, "wait 111\n" + story2Collection(), "Complete", {"Tree", "Tree", "Tree", "Tree", "Rock", "Rock", "Rock"},
     {{"Wood", 4}, {"Story3Locked", 0}, {"Story2Stars", 2}, {"LastWinStars", 2}, {"LastWinRecord", 1}},
     "Story2WonSlowlyEarnsTwoStars"},
    {3, "wait 4\n" + tool(1) + hunt("Rabbit1") + hunt("Goat1") + hunt("Deer1"), "Complete", {"INSIDE", "1"},
     {{"Rabbit", 1}, {"Goat", 1}, {"Deer", 1}, {"Story4Locked", 0}}, "Story3Hunts"},
    {4, "walk-to Sign1 60\nwalk-to Sign2 60\nwalk-to Sign3 60\nwalk-to Sign4 60\nwalk-to FinishZone 60\n", "Complete", {},
     {{"Story5Locked", 0}}, "Story4FollowsTheTrailInTime"},
    {5, pickUp("Medicine1") + pickUp("Medicine2") + "walk-to Destination 90\n", "Complete",
     {"start 2", "start 2", "story4"}, {{"Medicine", 1}, {"MedicineFound", 2}, {"Story6Locked", 0}}, "Story5BringsMedicineToThePartner"},
    {6,
     "wait 4\n" + tool(1) + hunt("Rabbit2") + hunt("Deer1") + hunt("Goat1") + hunt("Deer2") + hunt("Rabbit1") +
         hunt("Goat2") + "walk-to Destination 90\n",
     "Complete",
     {"INSIDE", "INSIDE"},
     {{"Rabbit", 2}, {"Deer", 2}, {"Goat", 2}, {"Story7Locked", 0}},
     "Story6HuntsAndGoesHome"},
    {7,
     "wait 1\n" + tool(1) + strike("Tree1") + strike("Tree2") + strike("Tree3") + strike("Tree4") + strike("Tree5") +
         tool(1) + strike("Rock1") + strike("Rock2") + strike("Rock3") + "walk-to Destination 90\n",
     "Complete",
     {"Tree", "Tree", "Tree", "Tree", "Tree", "Rock", "Rock", "Rock"},
     {{"Wood", 5}, {"Rock", 3}, {"Story8Locked", 0}},
     "Story7CollectsAndGoesHome"},
    {8, pickUp("Medicine1") + "walk-to Destination 120\n", "Complete", {"start 2", "story7"},
     {{"Medicine", 0}, {"Story9Locked", 0}}, "Story8SwimsForTheMedicine"},
    {9, "wait 4\n" + tool(1) + hunt("Rabbit1") + hunt("Goat1") + hunt("Rabbit2"), "Complete", {"INSIDE", "INSIDE"},
     {{"Rabbit", 2}, {"Goat", 1}, {"Story10Locked", 0}}, "Story9HuntsAmongTheMines"},
    {10,
     pickUp("Medicine3") + pickUp("Medicine2") + pickUp("Medicine1") + tool(1) + hunt("Goat1") + hunt("Rabbit1") +
         hunt("Deer1") + "walk-to Destination 90\n",
     "Complete",
     {"story9", "INSIDE"},
     {{"Medicine", 3}, {"Goat", 1}, {"Rabbit", 1}, {"Deer", 1}},
     "Story10EndsAtTheBoat"},
    // The ways to lose, by play.
    {4, "walk-to Landmine 60\nstick 0 0.5\nwait 1\nrelease\n", "Failed", {"Game Over"},
     {{"LandminesTriggered", 1}, {"Story4Plays", 1}, {"Story4Stars", 0}}, "ALandmine", {"sounds/player/explosion.wav"}},
    {8, "goto Crocodile1\nwait 3\n", "Failed", {}, {}, "TheCrocodilesBite", {"sounds/fx/bite.wav"}},
    {1, "walk-to Tile 90\nwait 75\n", "Failed", {}, {}, "EnergyRunsOutWhileSwimming"},
    {5, "wait 170\n", "Failed", {}, {{"Medicine", 0}}, "ThePartnersHealthRunsOut"},
};

INSTANTIATE_TEST_SUITE_P(Runs, Story, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<StoryRun>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace wt
