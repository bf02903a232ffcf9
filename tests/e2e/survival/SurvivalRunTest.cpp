// Survival runs played by the program itself, headless at a fixed step: a run left alone dies of
// thirst at the frame the content's rates predict; a run that drinks at the spring and hunts
// lives through its first full day; the end screen lists the runs kept across program starts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/prefs/DataDir.h"
#include "engine/prefs/PrefsStore.h"
#include "game/survival/Needs.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace wt {
namespace {

using nlohmann::json;

constexpr float kDt = 0.05f;

json contentFile(const std::string& rel) {
  std::ifstream in(std::string(WT_CONTENT_DIR) + "/" + rel);
  return json::parse(in);
}

struct SurvivalPlay {
  test::ProgramRun program;
  std::vector<json> trace;
  json dump;  // the scene at the script's end
};

// Runs the survival scene from a first start (a development build: every animal on offer) with
// `script`, then dumps it. `data` is kept between calls so runs can share a store.
SurvivalPlay play(const test::TempDir& dir, const std::string& script, const std::string& data = "data") {
  const std::string dumpFile = (dir / "end.json").string();
  dir.write("play.txt", script + "dump " + dumpFile + "\nquit\n");
  const std::string trace = (dir / "trace.jsonl").string();
  SurvivalPlay p;
  p.program = test::runProgram({"--headless", "--no-ads", "--dev", "--seed", "7", "--dt", "0.05", "--scene", "Survival",
                                "--data-dir", (dir / data).string(), "--script", (dir / "play.txt").string(),
                                "--trace", trace});
  p.trace = test::readTrace(trace);
  std::ifstream in(dumpFile);
  if (in) p.dump = json::parse(in);
  return p;
}

std::string scriptErrors(const SurvivalPlay& p) {
  std::string errors;
  for (const auto& e : test::traceEvents(p.trace, "script-error")) errors += e.dump() + "\n";
  for (const auto& e : test::traceEvents(p.trace, "log")) {
    const std::string text = e.value("text", "");
    if (text.rfind("error", 0) == 0 || text.rfind("missing reference", 0) == 0) errors += text + "\n";
  }
  return errors + p.program.err;
}

long long logFrame(const SurvivalPlay& p, const std::string& prefix) {
  for (const auto& e : test::traceEvents(p.trace, "log")) {
    if (e.value("text", "").rfind(prefix, 0) == 0) return e["frame"].get<long long>();
  }
  return -1;
}

const json& component(const json& dump, const std::string& path, const std::string& type) {
  static const json none;
  for (const auto& o : dump["objects"]) {
    if (o["path"] != path) continue;
    for (const auto& c : o["components"])
      if (c["type"] == type) return c;
  }
  return none;
}

// Frames until a bar falling `perSecond` from full is empty, empty meaning within Needs::kEmpty.
long long framesToEmpty(double perSecond) {
  return static_cast<long long>(std::ceil((1.0 - Needs::kEmpty) / (perSecond * double(kDt))));
}

// The survival scene is made from the level scene: a change to the level must be carried over.
TEST(SurvivalScene, ReproducesTheCommittedFile) {
  const std::string tool = std::string(WT_CONTENT_DIR) + "/../tools/survival/make_survival_scene.py";
  EXPECT_EQ(std::system(("python3 " + tool + " --check").c_str()), 0)
      << "run tools/survival/make_survival_scene.py and commit content/scenes/Survival.json";
}

TEST(SurvivalRun, LeftAloneAtHomeItDiesOfThirstAtThePredictedFrame) {
  const json needs = contentFile("survival/run.json")["needs"];
  const double thirst = needs["thirstPerSecond"], hunger = needs["hungerPerSecond"],
               health = needs["healthPerEmptyNeedPerSecond"];
  // Thirst empties first; from that frame on health drains for one empty need.
  const long long thirstEmpty = framesToEmpty(thirst);
  const long long dies = thirstEmpty - 1 + framesToEmpty(health);
  ASSERT_GT(framesToEmpty(hunger), dies) << "the content must let thirst kill first for this run";

  test::TempDir dir;
  const auto p = play(dir, "frames " + std::to_string(dies + 40) + "\n");
  ASSERT_EQ(p.program.exitCode, 0) << scriptErrors(p);
  const long long begins = logFrame(p, "Survival run begins");
  ASSERT_GE(begins, 0);
  // Days survived are the midnights lived through, as the HUD's day counter shows them.
  const json day = contentFile("survival/day.json");
  const int days = static_cast<int>(std::floor(day["startFraction"].get<double>() +
                                               double(dies - 1) * kDt / day["dayLengthSeconds"].get<double>()));
  const int score = days * contentFile("survival/run.json")["score"]["perDay"].get<int>();
  EXPECT_EQ(logFrame(p, "Survival run over: Thirst, days " + std::to_string(days) + ", score " + std::to_string(score)),
            begins + dies - 1);
  EXPECT_EQ(component(p.dump, "UI/SurvivalEndPanel/Box/CauseText", "Text")["text"], "Killed by: Thirst");
  EXPECT_TRUE(component(p.dump, "UI/SurvivalEndPanel", "UiRect").is_object());
}

// Takes the axe, then strikes the nearest goat twice (it may step aside as the strike winds up).
const char* kHuntAGoat =
    "click ChangeToolButton\nwait 1.3\n"
    "goto goat\nclick HitButton\nwait 1.3\ngoto goat\nclick HitButton\nwait 1.3\n";
// Walks to the spring on the lake's shore, drinks three times and walks back home, off the
// shore's slope.
const char* kDrink =
    "walk-to Spring 90\nclick PickUpButton\nwait 1.5\nclick PickUpButton\nwait 1.5\nclick PickUpButton\nwait 1.5\n"
    "walk-to Home 90\n";

TEST(SurvivalRun, DrinkingAndHuntingItLivesThroughAFullDay) {
  const json day = contentFile("survival/day.json");
  const double dayLength = day["dayLengthSeconds"];
  const double hungerRate = contentFile("survival/run.json")["needs"]["hungerPerSecond"];

  test::TempDir dir;
  std::ostringstream s;
  s << "wait 60\n" << kHuntAGoat << kDrink << "wait " << dayLength * 0.3 << "\n" << kDrink << kHuntAGoat;
  // Waits out the rest of the first day by the clock.
  s << "wait " << dayLength * 0.35 << "\n";
  const auto p = play(dir, s.str());
  ASSERT_EQ(p.program.exitCode, 0) << scriptErrors(p);

  const json& run = component(p.dump, "GameManager", "SurvivalRun");
  const json& clock = component(p.dump, "SurvivalClock", "SurvivalClock");
  ASSERT_TRUE(run.is_object());
  EXPECT_EQ(run["cause"], "") << "the run is still on";
  EXPECT_EQ(run["days"], 1);
  EXPECT_EQ(clock["day"], 2);
  EXPECT_GT(run["thirst"].get<double>(), 0.0);
  EXPECT_GT(run["health"].get<double>(), 0.9) << "no need ran out";
  // Hunger as it would be had nothing been eaten in the time the run has lasted: the kills fed it.
  const double starved = 1.0 - hungerRate * (dayLength + 1.0);
  EXPECT_GT(run["hunger"].get<double>(), starved + 0.2);

  PrefsStore store(dir / "data" / kPrefsFileName);
  store.load();
  EXPECT_GE(store.getInt("Goat"), 1);
}

TEST(SurvivalRun, TheEndScreenListsTheRunsOfEarlierStarts) {
  const json needs = contentFile("survival/run.json")["needs"];
  const long long dies = framesToEmpty(needs["thirstPerSecond"]) - 1 + framesToEmpty(needs["healthPerEmptyNeedPerSecond"]);
  test::TempDir dir;
  SurvivalPlay last;
  for (int run = 0; run < 3; ++run) {
    last = play(dir, "frames " + std::to_string(dies + 40) + "\n");
    ASSERT_EQ(last.program.exitCode, 0) << scriptErrors(last);
  }
  // Thirst kills after the first midnight: one day survived.
  const std::string row = "10 points   1 day   Thirst";
  // Equal runs keep their order: the newest comes last, and it is the one marked.
  EXPECT_EQ(component(last.dump, "UI/SurvivalEndPanel/Box/BestRunsText", "Text")["text"],
            "1.  " + row + "\n2.  " + row + "\n3.  " + row + "   < this run\n");
}

// The island's own deaths end the run on its end screen, never on the story's failure screen.
struct IslandDeath {
  const char* name;
  std::string play;
  std::string cause;
};
void PrintTo(const IslandDeath& d, std::ostream* os) { *os << d.name; }

class IslandDeaths : public ::testing::TestWithParam<IslandDeath> {};

TEST_P(IslandDeaths, EndTheRunWithTheirCause) {
  const IslandDeath& d = GetParam();
  test::TempDir dir;
  const auto p = play(dir, "frames 5\n" + d.play + "wait 4\n");
  ASSERT_EQ(p.program.exitCode, 0) << scriptErrors(p);
  EXPECT_GE(logFrame(p, "Survival run over: " + d.cause + ","), 0);
  EXPECT_TRUE(test::traceEvents(p.trace, "fade").empty()) << "no screen change";
  EXPECT_EQ(component(p.dump, "UI/SurvivalEndPanel/Box/CauseText", "Text")["text"], "Killed by: " + d.cause);
}

INSTANTIATE_TEST_SUITE_P(
    SurvivalRun, IslandDeaths,
    ::testing::Values(IslandDeath{"Landmine", "goto SurvivalLandmine1\nstick 0 0.5\nwait 1.5\nrelease\n", "Landmine"},
                      // Beside the crocodile is in the lake: it bites the swimmer.
                      IslandDeath{"Crocodile", "goto wild\n", "Crocodile"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace wt
