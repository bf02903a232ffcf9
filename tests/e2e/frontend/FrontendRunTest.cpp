// The front end in the real program: a scripted headless run from the splash through the
// first story and on to the second, and offscreen screenshots of every screen.
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <cstdlib>
#include <set>

#include <glm/glm.hpp>

#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/GpuRequirement.h"

namespace wt {
namespace {

using test::runProgram;

// Scene names in the order the trace has them, repeats kept, so a second pass through Loading and
// Level shows up as two more entries.
std::vector<std::string> scenesVisited(const std::vector<nlohmann::json>& trace) {
  std::vector<std::string> out;
  for (const auto& e : test::traceEvents(trace, "scene")) out.push_back(e["name"].get<std::string>());
  return out;
}

// Takes the first visit only, so a later return to the same scene does not change the result. A
// scene that never came gives -1, which misses the expected times below and fails their checks.
double firstTimeIn(const std::vector<nlohmann::json>& trace, const std::string& scene) {
  for (const auto& e : test::traceEvents(trace, "scene")) {
    if (e["name"] == scene) return e["t"].get<double>();
  }
  return -1;
}

// Starts the program again in its prefs mode on the same data folder, so it sees what the game
// left on disk, not what it held in memory; call it after the run has ended. The value is the
// first line of the output: "1\n" becomes "1". The exit code is checked with EXPECT because ASSERT
// cannot be used in a function that returns a value.
std::string pref(const std::string& data, const std::string& key) {
  auto r = runProgram({"prefs", "--data-dir", data, "get", key});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return r.out.substr(0, r.out.find('\n'));
}

// The pointer leads into `dump`, so the dump must outlive it and must not be a temporary. An
// unknown path gives null.
const nlohmann::json* dumpedObject(const nlohmann::json& dump, const std::string& path) {
  for (const auto& o : dump["objects"]) {
    if (o["path"] == path) return &o;
  }
  return nullptr;
}

TEST(FrontendRunTest, AHeadlessRunFromTheSplashThroughTheFirstStoryIntoTheSecond) {
  test::TempDir dir;
  const std::string data = (dir / "data").string();
  const std::string trace = (dir / "trace.jsonl").string();
  // Dumped in the middle of the run, while the quit panel is open; the script's next click closes
  // it.
  const std::string quitDump = (dir / "quit.json").string();
  // After each fade the script waits for the picture to clear, as a player does before tapping.
  const std::string script = dir.write("flow.txt",
                                       "until-scene Menu 8\n"
                                       "key back\nframes 2\ndump " + quitDump + "\n"
                                       "click QuitNoButton\nframes 1\n"
                                       "click PlayButton\nuntil-scene SelectStory 3\nwait 1\n"
                                       "click StoryButton1\nuntil-scene Story 3\n"
                                       "wait 1\nclick IntroNextButton\nframes 1\nclick IntroNextButton\nframes 1\n"
                                       "click IntroNextButton\nframes 1\nclick IntroNextButton\nframes 1\n"
                                       "click IntroPlayButton\nuntil-scene Loading 3\nuntil-scene Level 3\n"
                                       // The first story: its two tutorial texts, then the walk to the flag.
                                       "wait 16\nclick TutorialNextButton\nwait 14\n"
                                       "walk-to FinishZone 90\nuntil-scene Complete 15\nwait 1\n"
                                       "click NextButton\nuntil-scene Loading 3\nuntil-scene Level 3\nframes 5\n")
                                 .string();
  auto r = runProgram({"--headless", "--no-ads", "--data-dir", data, "--script", script, "--trace", trace});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto lines = test::readTrace(trace);
  // The whole list is compared, so an extra scene fails the test just as a missing one does.
  EXPECT_EQ(scenesVisited(lines), (std::vector<std::string>{"Splash", "Menu", "SelectStory", "Story", "Loading", "Level",
                                                            "Complete", "Loading", "Level"}));
  EXPECT_NEAR(firstTimeIn(lines, "Menu"), 6.0, 2.0 / 60);
  // Both times are first visits, so this measures the first story's loading screen; the tolerance
  // is about 0.033 s.
  EXPECT_NEAR(firstTimeIn(lines, "Level") - firstTimeIn(lines, "Loading"), 0.9, 2.0 / 60);
  // A click the program reports as ignored fails the test even when the scenes still came in the
  // right order.
  EXPECT_TRUE(test::traceEvents(lines, "click-ignored").empty());

  // The back key on the menu opened the quit confirmation.
  const auto dump = nlohmann::json::parse(test::readFile(quitDump));
  EXPECT_EQ(dump["scene"], "Menu");
  const nlohmann::json* panel = dumpedObject(dump, "PopupCanvas/PopUpPanel");
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE((*panel)["activeInHierarchy"].get<bool>());

  // The intro was seen, the second story unlocked on the complete screen and started by its
  // next button.
  EXPECT_EQ(pref(data, "NumberOfPlay"), "1");
  EXPECT_EQ(pref(data, "Story2Locked"), "0");
  EXPECT_EQ(pref(data, "Story3Locked"), "1");
  // The selection counts from zero: "1" is the second story.
  EXPECT_EQ(pref(data, "StorySelected"), "1");
}

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  // Fractions run from the top left corner. The picture must have been loaded: with no pixels
  // there is nothing to clamp to.
  glm::ivec3 at(float fx, float fy) const {
    // The clamp keeps a fraction of 1 inside: 1.0 * 1280 is 1280, which becomes column 1279.
    const int x = std::min(int(fx * width), width - 1), y = std::min(int(fy * height), height - 1);
    // Rows follow each other without padding, three bytes a pixel. In a 1280 x 720 picture, (0.5,
    // 0.49) is column 640 of row 352, so byte (352 * 1280 + 640) * 3 = 1353600.
    const unsigned char* p = &rgb[(size_t(y) * width + x) * 3];
    return {p[0], p[1], p[2]};
  }
  // Distinct colours on a coarse grid: a screen that drew nothing has one or two.
  size_t variety() const {
    std::set<int> seen;
    for (float y = 0.05f; y < 1.f; y += 0.1f) {
      for (float x = 0.05f; x < 1.f; x += 0.1f) {
        // Sixteen levels a channel are left, so slight shading does not count as a new colour.
        const glm::ivec3 c = at(x, y) / 16;
        // Each channel is now 0 to 15, so the sum is unique to the colour: 200,120,40 becomes
        // 12,7,2 and then 3186.
        seen.insert(c.r * 256 + c.g * 16 + c.b);
      }
    }
    return seen.size();
  }
};

// A missing file leaves the size at 0 x 0, which the caller's size check catches before a pixel is
// read.
Picture readPng(const std::filesystem::path& path) {
  Picture pic;
  int channels = 0;
  // The last argument asks for three channels whatever the file holds, which `at` relies on;
  // `channels` only receives the file's own count.
  unsigned char* data = stbi_load(path.c_str(), &pic.width, &pic.height, &channels, 3);
  if (data) {
    pic.rgb.assign(data, data + size_t(pic.width) * pic.height * 3);
    stbi_image_free(data);
  }
  return pic;
}

// The bounds on green set orange apart from its neighbours: 255,150,40 passes, while 255,220,40 is
// too yellow and 255,60,40 too red.
bool orange(glm::ivec3 c) { return c.r > 180 && c.g > 90 && c.g < 190 && c.b < 90; }

// Runs the program offscreen with `script`, opening `scene` first when given. False when the
// machine has no OpenGL ES.
bool runOffscreen(const test::TempDir& dir, const std::string& name, const std::string& script,
                  const std::string& scene = "") {
  // This changes the test process itself, so the setting stays for tests that run after it.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  // Runs that share `dir` share one data folder, so progress carries over from one to the next.
  std::vector<std::string> args = {"--offscreen", "--no-ads", "--data-dir", (dir / "data").string(), "--script",
                                   dir.write(name + ".txt", script).string()};
  if (!scene.empty()) args.insert(args.end(), {"--scene", scene});
  auto r = runProgram(args, 300);
  // Exit code 4 also ends a run that finds no display, so the message is checked as well.
  if (r.exitCode == 4 && r.err.find("no OpenGL ES 3") != std::string::npos) return false;
  // Other failures are recorded here but still return true, so a crash is not taken for a machine
  // without OpenGL ES.
  EXPECT_EQ(r.exitCode, 0) << name << ": " << r.err;
  return true;
}

TEST(FrontendRunTest, OffscreenScreenshotsOfEveryScreen) {
  test::TempDir dir;
  // The picture is named after the screen; the loop below opens the files by these same names.
  auto shot = [&](const std::string& name) { return "screenshot " + (dir / (name + ".png")).string() + "\n"; };
  const std::string tour = "wait 1\n" + shot("splash") +
                           "until-scene Menu 8\nframes 2\n" + shot("menu") +
                           "click SettingsButton\nframes 2\n" + shot("settings") +
                           "click CloseButton\nframes 1\nkey back\nframes 2\n" + shot("quit") +
                           "click QuitNoButton\nframes 1\nclick PlayButton\nuntil-scene SelectStory 3\nwait 1.1\n" + shot("select") +
                           "click StoryButton1\nuntil-scene Story 3\nwait 1.1\n" + shot("intro1") +
                           "click IntroNextButton\nframes 2\n" + shot("intro2") +
                           "click IntroNextButton\nframes 2\n" + shot("intro3") +
                           "click IntroNextButton\nframes 2\n" + shot("intro4") +
                           "click IntroNextButton\nframes 2\n" + shot("intro5");
  // The tour comes first: it decides whether to skip, and it sees the intro that the next run must
  // find already seen.
  if (!runOffscreen(dir, "tour", tour)) WT_SKIP_WITHOUT_GPU("no OpenGL ES 3 here");
  // The second visit of the intro has its skip button, which opens the loading screen at once.
  ASSERT_TRUE(runOffscreen(dir, "skip", "until-scene Story 8\nframes 2\n" + shot("intro-again") +
                                            "click SkipButton\nframes 27\n" + shot("loading"),
                           "Story"));
  // With OpenGL ES known to work from the tour, a false result is now a failure and not a reason
  // to skip.
  ASSERT_TRUE(runOffscreen(dir, "complete", "until-scene Complete 8\nwait 1.1\n" + shot("complete"), "Complete"));
  ASSERT_TRUE(runOffscreen(dir, "failed", "until-scene Failed 8\nwait 1.1\n" + shot("failed"), "Failed"));

  for (const char* name : {"splash", "menu", "settings", "quit", "select", "intro1", "intro2", "intro3", "intro4",
                           "intro5", "intro-again", "loading", "complete", "failed"}) {
    SCOPED_TRACE(name);
    const Picture pic = readPng(dir / (std::string(name) + ".png"));
    // No size is passed to the program, so this is its default.
    ASSERT_EQ(pic.width, 1280);
    ASSERT_EQ(pic.height, 720);
    // The grid takes 10 x 10 samples, so the count lies between 1 and 100.
    EXPECT_GT(pic.variety(), 8u) << "the screen looks empty";
  }
  // A few things a player would look for first.
  EXPECT_TRUE(orange(readPng(dir / "menu.png").at(0.5f, 0.49f))) << "the play button";
  EXPECT_TRUE(orange(readPng(dir / "complete.png").at(0.38f, 0.64f))) << "the next-story button";
  // The shot comes 27 frames after the skip click. At 60 frames a second that is 0.45 s, half of
  // the 0.9 s the loading screen lasts, so the bar's end lies between the two points checked.
  EXPECT_TRUE(orange(readPng(dir / "loading.png").at(0.25f, 0.9f))) << "the progress bar, half full";
  EXPECT_FALSE(orange(readPng(dir / "loading.png").at(0.75f, 0.9f))) << "the progress bar, half empty";
}

}  // namespace
}  // namespace wt
