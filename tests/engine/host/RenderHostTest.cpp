// The drawing half of the windowed and offscreen platforms, in-process on SDL's offscreen
// driver: the services it offers, the viewport it keeps, F12's numbered screenshots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "engine/core/Runtime.h"
#include "engine/core/Viewport.h"
#include "engine/host/Host.h"
#include "engine/host/RenderHost.h"
#include "engine/input/InputState.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/GlContext.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "support/TempDir.h"
#include "support/GpuRequirement.h"

namespace wt {
namespace {

TEST(RenderHostTest, OffersTheRendererKeepsTheViewportAndNumbersF12Shots) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  test::TempDir dir;
  HostOptions options;
  options.dataDir = dir / "data";
  std::filesystem::create_directories(options.dataDir);
  Runtime runtime;
  std::vector<std::string> log;
  runtime.log().addSink([&log](LogLevel, std::string_view text) { log.emplace_back(text); });
  InputState input;
  runtime.addSubsystem(&input);
  Viewport viewport{1, 1};
  HostContext context;
  context.options = &options;
  context.runtime = &runtime;
  context.input = &input;
  context.viewport = &viewport;

  RenderHost host;
  WindowOptions window;
  window.width = 200;
  window.height = 120;
  window.hidden = true;
  window.vsync = false;
  std::string error;
  if (!host.start(context, window, error)) WT_SKIP_WITHOUT_GPU(std::string("no GLES 3 context: ") + error);
  EXPECT_NE(runtime.service<Renderer>(), nullptr);
  EXPECT_NE(runtime.service<Canvas2D>(), nullptr);
  EXPECT_NE(runtime.subsystem<RenderSystem>(), nullptr);
  EXPECT_EQ(viewport.width, 200);
  EXPECT_EQ(viewport.height, 120);

  // An earlier run's shot stays; the new ones take the next numbers.
  const auto first = options.dataDir / "screenshot-1.png";
  { std::ofstream(first) << "kept"; }
  for (int i = 0; i < 3; ++i) {
    runtime.frame(1.f / 60.f);
    if (i != 1) input.pressKey("F12");
    host.endFrame();
  }
  EXPECT_EQ(test::readFile(first), "kept");
  EXPECT_TRUE(std::filesystem::exists(options.dataDir / "screenshot-2.png"));
  EXPECT_TRUE(std::filesystem::exists(options.dataDir / "screenshot-3.png"));
  EXPECT_FALSE(std::filesystem::exists(options.dataDir / "screenshot-4.png"));
  EXPECT_NE(std::find(log.begin(), log.end(), "screenshot saved: " + (options.dataDir / "screenshot-3.png").string()),
            log.end());

  host.stop();
  EXPECT_EQ(runtime.service<Renderer>(), nullptr);
  EXPECT_EQ(runtime.service<Canvas2D>(), nullptr);
  EXPECT_EQ(runtime.subsystem<RenderSystem>(), nullptr);
  runtime.frame(1.f / 60.f);  // a frame after the renderer has gone draws nothing and breaks nothing
}

}  // namespace
}  // namespace wt
