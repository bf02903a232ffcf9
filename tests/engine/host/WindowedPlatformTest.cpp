// The windowed platform on a real X display. Without one, the test runs itself again under
// xvfb-run (skipped when that is not installed).
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/core/Runtime.h"
#include "engine/core/Viewport.h"
#include "engine/host/Host.h"
#include "engine/host/WindowedPlatform.h"
#include "engine/input/InputState.h"
#include "support/TempDir.h"
#include "support/GpuRequirement.h"

namespace wt {
namespace {

void pushKey(SDL_Keycode sym, SDL_Scancode scancode) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = sym;
  e.key.keysym.scancode = scancode;
  SDL_PushEvent(&e);
}

bool fullscreen() { return (SDL_GetWindowFlags(SDL_GL_GetCurrentWindow()) & SDL_WINDOW_FULLSCREEN) != 0; }

TEST(WindowedPlatformTest, KeysFullScreenFrameTimeAndClosing) {
  if (!std::getenv("DISPLAY")) {
    if (std::getenv("WT_UNDER_XVFB") || std::system("command -v xvfb-run >/dev/null 2>&1") != 0) {
      WT_SKIP_WITHOUT_GPU("no display and no xvfb-run");
    }
    test::TempDir dir;
    // The system's D-Bus library, which SDL's X11 support starts, keeps a buffer to the end.
    // Leak checking stays off under X: with the X11 and GL driver threads running, the leak
    // checker itself fails now and then on a loaded machine; the offscreen runs keep it.
    const std::string suppressions = dir.write("lsan.txt", "leak:libdbus-1.so\n").string();
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    const std::string command = "env -u SDL_VIDEODRIVER WT_UNDER_XVFB=1 ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"
                                " LSAN_OPTIONS=suppressions=" + suppressions +
                                " timeout 120 xvfb-run -a -s '-screen 0 1280x720x24' " + self +
                                " --gtest_filter=WindowedPlatformTest.* >" + (dir / "out").string() + " 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << test::readFile(dir / "out");
    return;
  }

  setenv("SDL_AUDIODRIVER", "dummy", 1);
  test::TempDir dir;
  HostOptions options;
  options.dataDir = dir / "data";
  options.width = 320;
  options.height = 200;
  Runtime runtime;
  InputState input;
  runtime.addSubsystem(&input);
  Viewport viewport;
  HostContext context;
  context.options = &options;
  context.runtime = &runtime;
  context.input = &input;
  context.viewport = &viewport;

  WindowedPlatform platform;
  std::string error;
  ASSERT_TRUE(platform.start(context, error)) << error;
  EXPECT_NE(platform.audio(), nullptr);
  EXPECT_EQ(viewport.width, 320);
  EXPECT_EQ(viewport.height, 200);
  ASSERT_NE(SDL_GL_GetCurrentWindow(), nullptr);
  EXPECT_STREQ(SDL_GetWindowTitle(SDL_GL_GetCurrentWindow()), "Wild Trails");

  // F11 toggles full screen at once; Escape reaches the frame that follows as back.
  EXPECT_FALSE(fullscreen());
  pushKey(SDLK_F11, SDL_SCANCODE_F11);
  ASSERT_TRUE(platform.pumpEvents());
  EXPECT_TRUE(fullscreen());
  EXPECT_EQ(viewport.width, 1280) << "the screen's size, as soon as the window fills it";
  EXPECT_EQ(viewport.height, 720);
  pushKey(SDLK_F11, SDL_SCANCODE_F11);
  pushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
  ASSERT_TRUE(platform.pumpEvents());
  EXPECT_FALSE(fullscreen());
  EXPECT_EQ(viewport.width, 320) << "back to the window's own size, not the screen's";
  EXPECT_EQ(viewport.height, 200);
  runtime.frame(platform.frameSeconds(1.f / 60.f));
  EXPECT_TRUE(input.backKeyDown());
  EXPECT_TRUE(input.keyDown("F11"));
  platform.endFrame();

  // F12 saves the frame's picture into the data folder.
  pushKey(SDLK_F12, SDL_SCANCODE_F12);
  ASSERT_TRUE(platform.pumpEvents());
  runtime.frame(platform.frameSeconds(1.f / 60.f));
  platform.endFrame();
  EXPECT_TRUE(std::filesystem::exists(options.dataDir / "screenshot-1.png"));

  // Measured frame time, with a stall cut short.
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
  EXPECT_FLOAT_EQ(platform.frameSeconds(1.f / 60.f), WindowedPlatform::kLongestFrame);
  // A sleep lasts at least as long as asked, however loaded the machine; never less.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const float dt = platform.frameSeconds(1.f / 60.f);
  EXPECT_GE(dt, 0.019f);
  EXPECT_LE(dt, WindowedPlatform::kLongestFrame);

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_FALSE(platform.pumpEvents());
  runtime.shutdown();
  platform.stop();
}

}  // namespace
}  // namespace wt
