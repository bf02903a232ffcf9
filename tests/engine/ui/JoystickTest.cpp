// The virtual joystick: axes from a drag that starts inside its base (clamped per axis), from
// the keys/controller/script override, zero on release, pushed to its listeners every frame.
#include <gtest/gtest.h>

#include "engine/ui/VirtualJoystick.h"
#include "UiTestWorld.h"

namespace wt {
namespace {

// A base of radius 100 whose centre sits at (200, 520) in a 1280x720 window.
const char* const kScene = R"({"objects": [
  {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
    {"name": "Stick", "components": [
      {"type": "UiRect", "anchorMin": [0, 1], "anchorMax": [0, 1], "position": [200, -200], "size": [200, 200]},
      {"type": "VirtualJoystick"}]}]}]})";

constexpr glm::vec2 kCentre{200.f, 520.f};

class JoystickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui.world.loadText(kScene);
    stick = ui.world.component<VirtualJoystick>("Stick");
    ASSERT_TRUE(stick);
    stick->addListener([this](float x, float y) { pushed.emplace_back(x, y); });
  }
  glm::vec2 last() const { return pushed.empty() ? glm::vec2(99.f) : pushed.back(); }
  test::UiTestWorld ui;
  VirtualJoystick* stick = nullptr;
  std::vector<glm::vec2> pushed;
};

void expectAxes(glm::vec2 got, glm::vec2 want, const char* when) {
  EXPECT_NEAR(got.x, want.x, 1e-5f) << when;
  EXPECT_NEAR(got.y, want.y, 1e-5f) << when;
}

TEST_F(JoystickTest, DragAxesAreOffsetOverRadiusClampedAndZeroOnRelease) {
  using K = PointerEvent::Kind;
  ui.frameWith({{K::Down, kCentre + glm::vec2(50, 0), 0}});
  expectAxes(last(), {0.5f, 0.f}, "pressed right of centre");
  ui.frameWith({{K::Move, kCentre + glm::vec2(0, -300), 0}});
  expectAxes(last(), {0.f, 1.f}, "dragged far up");
  ui.frameWith({{K::Move, kCentre + glm::vec2(-150, 150), 0}});
  expectAxes(last(), {-1.f, -1.f}, "dragged far down-left: each axis clamped");
  ui.frameWith({{K::Move, kCentre + glm::vec2(30, 70), 0}});
  expectAxes(last(), {0.3f, -0.7f}, "back inside");
  ui.frameWith({{K::Up, kCentre + glm::vec2(30, 70), 0}});
  expectAxes(last(), {0.f, 0.f}, "released");
  EXPECT_EQ(pushed.size(), 5u);  // once every frame

  // A press inside the rectangle but outside the round base does not grab the stick.
  ui.frameWith({{K::Down, kCentre + glm::vec2(95, -95), 0}, {K::Move, kCentre + glm::vec2(100, 0), 0}});
  EXPECT_FALSE(stick->dragging());
  expectAxes(last(), {0.f, 0.f}, "corner press");
}

TEST_F(JoystickTest, TheOverrideWinsOverADragAndItsReleasePushesZero) {
  using K = PointerEvent::Kind;
  ui.frameWith({{K::Down, kCentre + glm::vec2(-100, 0), 0}});
  expectAxes(last(), {-1.f, 0.f}, "dragging");
  ui.world.input.setStickOverride({0.25f, 0.9f});  // the script's `stick 0.25 0.9`
  ui.world.frames(3);
  expectAxes(last(), {0.25f, 0.9f}, "overridden");
  ui.world.input.releaseStickOverride();
  ui.frameWith({{K::Up, kCentre + glm::vec2(-100, 0), 0}});
  expectAxes(last(), {0.f, 0.f}, "override released");
  EXPECT_EQ(pushed.size(), 5u);
}

TEST_F(JoystickTest, HidingItMidDragStopsTheListenersAndItPushesNothingWhileHidden) {
  using K = PointerEvent::Kind;
  ui.frameWith({{K::Down, kCentre + glm::vec2(0, -100), 0}});
  expectAxes(last(), {0.f, 1.f}, "dragging up");
  stick->object().setActive(false);
  expectAxes(last(), {0.f, 0.f}, "hidden");
  const size_t count = pushed.size();
  ui.world.frames(3);
  EXPECT_EQ(pushed.size(), count);
}

}  // namespace
}  // namespace wt
