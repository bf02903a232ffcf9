// A level run by the program itself ends where the HUD or the mission sends it: the fade is
// traced and the result scene loads, and a result scene that can't load ends the run with a
// clear trace line and exit code 3.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace wt {
namespace {

using nlohmann::json;

// Waits out the story's tutorial as the level scene holds it (0.8 s of fade, then ten letters
// a second, then next), and the level's 1.9 s start.
std::string tutorialScript(int story) {
  std::ifstream in(std::string(WT_CONTENT_DIR) + "/scenes/Level.json");
  const json scene = json::parse(in);
  std::vector<std::string> texts;
  for (const auto& root : scene["objects"]) {
    if (root["name"] != "UI") continue;
    for (const auto& panel : root["children"]) {
      if (panel["name"] != "TutorialPanel") continue;
      for (const auto& c : panel["children"][size_t(story - 1)]["components"]) {
        if (c["type"] == "TypewriterText") texts = c["TutorialString"].get<std::vector<std::string>>();
      }
    }
  }
  std::ostringstream s;
  for (size_t i = 0; i < texts.size(); ++i) {
    s << "wait " << 0.8 + 0.1 * double(texts[i].size()) + 0.2 << "\n";
    if (i + 1 < texts.size()) s << "click TutorialNextButton\n";
  }
  s << "wait 2\n";
  return s.str();
}

struct LevelRun {
  test::ProgramRun program;
  std::vector<json> trace;
  std::string script;
};

// `before` runs as the level opens (after a first frame, which seeds a fresh store), `after`
// once it has started.
LevelRun play(int story, const std::string& before, const std::string& after,
              const std::vector<std::string>& extra = {}) {
  test::TempDir dir;
  LevelRun r;
  r.script = before + tutorialScript(story) + after;
  dir.write("play.txt", r.script);
  std::vector<std::string> args = {"--headless", "--no-ads", "--story", std::to_string(story), "--data-dir",
                                   (dir / "data").string(), "--script", (dir / "play.txt").string(),
                                   "--trace", (dir / "trace.jsonl").string()};
  args.insert(args.end(), extra.begin(), extra.end());
  r.program = test::runProgram(args);
  r.trace = test::readTrace((dir / "trace.jsonl").string());
  return r;
}

std::vector<std::string> values(const std::vector<json>& events, const char* key) {
  std::vector<std::string> out;
  for (const auto& e : events) out.push_back(e.value(key, ""));
  return out;
}

TEST(LevelOutcomeTest, TheCountdownEndsInOneFadeToTheFailedScreen) {
  // A short countdown: the failure repeats every frame, the fade starts once.
  const LevelRun r = play(4, "frames 1\npref-set Story4Time float 1\n", "until-scene Failed 20\n");
  ASSERT_EQ(r.program.exitCode, 0) << r.program.err << r.script;
  EXPECT_EQ(values(test::traceEvents(r.trace, "fade"), "to"), std::vector<std::string>{"Failed"});
  const auto scenes = values(test::traceEvents(r.trace, "scene"), "name");
  ASSERT_FALSE(scenes.empty());
  EXPECT_EQ(scenes.back(), "Failed");
  EXPECT_TRUE(test::traceEvents(r.trace, "script-error").empty());
}

TEST(LevelOutcomeTest, ThePausePanelLeavesForTheLoadingScreenOrTheMenu) {
  const LevelRun replay = play(1, "", "click PauseButton\nwait 0.5\nclick ReplayButton\nuntil-scene Loading 5\nuntil-scene Level 5\n");
  ASSERT_EQ(replay.program.exitCode, 0) << replay.program.err;
  EXPECT_EQ(values(test::traceEvents(replay.trace, "fade"), "to"), std::vector<std::string>{"Loading"});

  const LevelRun menu = play(1, "", "click PauseButton\nwait 0.5\nclick MainMenuButton\nuntil-scene Menu 5\n");
  ASSERT_EQ(menu.program.exitCode, 0) << menu.program.err;
  EXPECT_EQ(values(test::traceEvents(menu.trace, "fade"), "to"), std::vector<std::string>{"Menu"});
}

TEST(LevelOutcomeTest, AResultSceneThatCannotLoadEndsTheRunClearly) {
  test::TempDir content;
  content.write("scenes/Failed.json", "{\"objects\": [");
  const LevelRun r = play(4, "frames 1\npref-set Story4Time float 1\n", "wait 20\n", {"--content-dir", content.path().string()});
  EXPECT_EQ(r.program.exitCode, 3) << r.program.err;
  EXPECT_FALSE(r.program.crashed);
  const auto errors = test::traceEvents(r.trace, "scene-error");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors.front().value("reason", "").find("scenes/Failed.json"), std::string::npos) << errors.front().dump();
  EXPECT_EQ(values(test::traceEvents(r.trace, "fade"), "to"), std::vector<std::string>{"Failed"});
}

}  // namespace
}  // namespace wt
