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
  if (r.exitCode == 4 && r.err.find("no OpenGL ES 3") != std::string::npos) GTEST_SKIP() << r.err;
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
  if (r.exitCode == 4 && r.err.find("no OpenGL ES 3") != std::string::npos) GTEST_SKIP() << r.err;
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

TEST(RenderRunTest, WindowUnderAVirtualDisplayShowsTheScene) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  test::TempDir dir;
  // The system's D-Bus library, which SDL's X11 support starts, keeps a buffer to the end.
  const std::string suppressions = dir.write("lsan.txt", "leak:libdbus-1.so\n").string();
  // A sound output that cannot open leaves the game running silent, with one warning.
  for (const char* audio : {"dummy", "no-such-driver"}) {
    SCOPED_TRACE(audio);
    const std::string png = (dir / (std::string(audio) + ".png")).string();
    // The README's start command under a virtual X server.
    auto r = runShell(dir, "env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=" + std::string(audio) +
                               " ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"  // see WindowedPlatformTest
                               " LSAN_OPTIONS=suppressions=" + suppressions +
                               " timeout 120 xvfb-run -a -s '-screen 0 1280x720x24' " + std::string(WT_BINARY) +
                               " --data-dir " + (dir / "data").string() + " --scene RenderTest --script " +
                               screenshotScript(dir, png));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_TRUE(std::filesystem::exists(png)) << r.err;
    EXPECT_EQ(checkRenderTest(readPng(png), 1280, 720), "");
    size_t warnings = 0;
    for (size_t at = r.err.find("no sound output"); at != std::string::npos; at = r.err.find("no sound output", at + 1)) {
      ++warnings;
    }
    EXPECT_EQ(warnings, std::string(audio) == "dummy" ? 0u : 1u) << r.err;
  }
}

TEST(RenderRunTest, WithoutADisplayTheWindowedGameSaysWhatToDo) {
  test::TempDir dir;
  auto r = runShell(dir, "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 timeout 60 " + std::string(WT_BINARY) +
                             " --data-dir " + (dir / "data").string() + " --frames 2");
  EXPECT_EQ(r.exitCode, 4);
  EXPECT_NE(r.err.find("wildtrails: no display available"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--offscreen"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("xvfb-run"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace wt
