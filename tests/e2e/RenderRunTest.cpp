// The program with real pictures: offscreen (GLES through SDL's offscreen driver, no display),
// in a window under a virtual X server, and the message when there is no display at all.
#include <gtest/gtest.h>

#include <stb/stb_image.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/GpuRequirement.h"

namespace wt {
namespace {

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;

  glm::ivec3 at(float fx, float fy) const {  // a pixel by fractions of the size
    const int x = std::min(int(fx * width), width - 1), y = std::min(int(fy * height), height - 1);
    const unsigned char* p = &rgb[(size_t(y) * width + x) * 3];
    return {p[0], p[1], p[2]};
  }
};

Picture readPng(const std::filesystem::path& path) {
  Picture pic;
  int channels = 0;
  unsigned char* data = stbi_load(path.c_str(), &pic.width, &pic.height, &channels, 3);
  if (data) {
    pic.rgb.assign(data, data + size_t(pic.width) * pic.height * 3);
    stbi_image_free(data);
  }
  return pic;
}

bool sky(glm::ivec3 c) { return c.b > 150 && c.b > c.r + 20; }
bool grass(glm::ivec3 c) { return c.g > c.r + 20 && c.g > c.b + 20; }
bool red(glm::ivec3 c) { return c.r > 90 && c.r > 2 * c.g && c.r > 2 * c.b; }

// The render test scene as its camera frames it: sky above, grass below, the red box in the
// middle. Returns a description of what is wrong, empty when all is right.
std::string checkRenderTest(const Picture& pic, int width, int height) {
  if (pic.width != width || pic.height != height) {
    return "size " + std::to_string(pic.width) + "x" + std::to_string(pic.height);
  }
  std::string wrong;
  auto expect = [&](bool ok, const char* what, glm::ivec3 c) {
    if (!ok) wrong += std::string(what) + " is " + std::to_string(c.r) + "," + std::to_string(c.g) + "," +
                      std::to_string(c.b) + "; ";
  };
  for (float x : {0.3f, 0.5f, 0.7f}) expect(sky(pic.at(x, 0.08f)), "the sky", pic.at(x, 0.08f));
  expect(grass(pic.at(0.5f, 0.93f)), "the grass below", pic.at(0.5f, 0.93f));
  expect(grass(pic.at(0.62f, 0.75f)), "the grass to the right", pic.at(0.62f, 0.75f));
  expect(red(pic.at(0.5f, 0.5f)), "the box", pic.at(0.5f, 0.5f));
  return wrong;
}

std::string screenshotScript(const test::TempDir& dir, const std::string& png) {
  return dir.write("shot.txt", "until-scene RenderTest 20\nframes 2\nscreenshot " + png + "\n").string();
}

TEST(RenderRunTest, OffscreenRunWritesTheScriptsScreenshot) {
  test::TempDir dir;
  const std::string png = (dir / "shots/render.png").string();
  const std::string trace = (dir / "trace.jsonl").string();
  // The program picks SDL's offscreen driver itself; nothing in the environment asks for it.
  unsetenv("SDL_VIDEODRIVER");
  auto r = test::runProgram({"--offscreen", "--data-dir", (dir / "data").string(), "--scene", "RenderTest",
                             "--width", "640", "--height", "360", "--script", screenshotScript(dir, png),
                             "--trace", trace},
                            120);
  if (r.exitCode == 4 && r.err.find("no OpenGL ES 3") != std::string::npos) WT_SKIP_WITHOUT_GPU(r.err);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_TRUE(std::filesystem::exists(png)) << r.err;
  EXPECT_EQ(checkRenderTest(readPng(png), 640, 360), "");

  // The saved path is in the log, and the run stayed short.
  auto lines = test::readTrace(trace);
  bool logged = false;
  for (const auto& e : test::traceEvents(lines, "log")) {
    logged = logged || e["text"].get<std::string>() == "screenshot saved: " + png;
  }
  EXPECT_TRUE(logged);
  ASSERT_FALSE(lines.empty());
  EXPECT_LT(lines.back()["frame"].get<int>(), 10);
}

TEST(RenderRunTest, AScreenshotThatCannotBeWrittenFailsTheScript) {
  test::TempDir dir;
  dir.write("blocker", "a file where a folder should be");
  const std::string png = (dir / "blocker/render.png").string();
  auto r = test::runProgram({"--offscreen", "--data-dir", (dir / "data").string(), "--scene", "RenderTest",
                             "--width", "160", "--height", "90", "--script", screenshotScript(dir, png)},
                            120);
  if (r.exitCode == 4 && r.err.find("no OpenGL ES 3") != std::string::npos) WT_SKIP_WITHOUT_GPU(r.err);
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find("script line 3"), std::string::npos) << r.err;
}

// Runs a command line through the shell, its output into files of `dir`.
test::ProgramRun runShell(const test::TempDir& dir, const std::string& command) {
  const std::string out = (dir / "shell.out").string(), err = (dir / "shell.err").string();
  const int status = std::system((command + " >" + out + " 2>" + err).c_str());
  test::ProgramRun r;
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = test::readFile(out);
  r.err = test::readFile(err);
  return r;
}

// The lines of a text, the empty last one left out.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find('\n', at), text.size());
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

TEST(RenderRunTest, WindowUnderAVirtualDisplayShowsTheSceneAndKeepsTheTerminalQuiet) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) WT_SKIP_WITHOUT_GPU("xvfb-run is not installed");
  test::TempDir dir;
  // The system's D-Bus library, which SDL's X11 support starts, keeps a buffer to the end.
  const std::string suppressions = dir.write("lsan.txt", "leak:libdbus-1.so\n").string();
  // A sound output that cannot open leaves the game running silent, with one warning and
  // nothing else: the system's sound library (ALSA, which finds no card on most test
  // machines) and the display probing (no XDG_RUNTIME_DIR) print their attempts otherwise.
  // Whether "alsa" opens depends on the machine; either way stderr has at most our line.
  // The sound-mixing library is opened at run time; a broken one found first on the library
  // path stands for a system without it.
  const std::filesystem::path brokenLibraries = dir.write("lib/libSDL2_mixer-2.0.so.0", "").parent_path();
  struct Run {
    const char* audio;
    bool brokenMixer;
  };
  for (const Run run : {Run{"dummy", false}, Run{"no-such-driver", false}, Run{"alsa", false}, Run{"dummy", true}}) {
    const std::string audio = run.audio;
    SCOPED_TRACE(audio + (run.brokenMixer ? " without the mixing library" : ""));
    const std::string png = (dir / (audio + (run.brokenMixer ? "-broken" : "") + ".png")).string();
    const std::string libraryPath = run.brokenMixer ? " LD_LIBRARY_PATH=" + brokenLibraries.string() : "";
    // The README's start command under a virtual X server.
    auto r = runShell(dir, "env -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR SDL_AUDIODRIVER=" + audio + libraryPath +
                               " ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"  // see WindowedPlatformTest
                               " LSAN_OPTIONS=suppressions=" + suppressions +
                               " timeout 120 xvfb-run -a -s '-screen 0 1280x720x24' " + std::string(WT_BINARY) +
                               " --data-dir " + (dir / "data").string() + " --scene RenderTest --script " +
                               screenshotScript(dir, png));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_TRUE(std::filesystem::exists(png)) << r.err;
    EXPECT_EQ(checkRenderTest(readPng(png), 1280, 720), "");
    const std::vector<std::string> lines = linesOf(r.err);
    if (audio == "dummy" && !run.brokenMixer) {
      EXPECT_TRUE(lines.empty()) << r.err;
    } else if (audio != "alsa" || !lines.empty()) {
      ASSERT_EQ(lines.size(), 1u) << r.err;
      EXPECT_EQ(lines[0].rfind("warning: no sound output (", 0), 0u) << r.err;
      if (run.brokenMixer) {
        EXPECT_NE(lines[0].find("libSDL2_mixer-2.0.so.0"), std::string::npos) << r.err;
      }
    }
  }
}

TEST(RenderRunTest, WithoutADisplayTheWindowedGameSaysWhatToDo) {
  // As a machine without a display server has it: nothing in the environment names a video
  // driver (SDL then falls back to a stand-in of its own), or the player named one that
  // finds nothing.
  for (const char* driver : {"", "x11"}) {
    SCOPED_TRACE(driver);
    test::TempDir dir;
    const std::string choice = *driver ? std::string("SDL_VIDEODRIVER=") + driver : "-u SDL_VIDEODRIVER";
    auto r = runShell(dir, "env -u DISPLAY -u WAYLAND_DISPLAY " + choice + " SDL_AUDIODRIVER=dummy timeout 60 " +
                               std::string(WT_BINARY) + " --data-dir " + (dir / "data").string() + " --frames 2");
    EXPECT_EQ(r.exitCode, 4);
    const std::vector<std::string> lines = linesOf(r.err);
    ASSERT_EQ(lines.size(), 1u) << "one line, nothing from the system's libraries:\n" << r.err;
    EXPECT_EQ(lines[0].rfind("wildtrails: no display available", 0), 0u) << r.err;
    EXPECT_NE(lines[0].find("--offscreen"), std::string::npos) << r.err;
    EXPECT_NE(lines[0].find("xvfb-run"), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace wt
