// The slider: a press or drag sets the value from the pointer, the ends are reachable, steps
// land on the notches, and the listeners hear only changes made by the player.
#include <gtest/gtest.h>

#include "engine/ui/Slider.h"
#include "UiTestWorld.h"

namespace wt {
namespace {

// 440 pixels wide and 40 high at the centre of a 1280 x 720 window: the knob's radius is 20, so
// its centre travels from x 440 to x 840.
const char* const kScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Volume", "components": [{"type": "UiRect", "size": [440, 40]}, {"type": "Slider", "value": 0.5, "stepSize": 0.1}]}
  ]}]})";

class SliderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    u.world.loadText(kScene);
    u.world.frames(1);
    slider = u.world.component<Slider>("Volume");
    slider->addListener([this](float v) { heard.push_back(v); });
  }
  test::UiTestWorld u;
  Slider* slider = nullptr;
  std::vector<float> heard;
};

TEST_F(SliderTest, APressSetsTheValueFromThePointerClampedToTheEnds) {
  struct Case {
    float x;
    float value;
  };
  const Case cases[] = {{640.f, 0.5f}, {440.f, 0.f}, {425.f, 0.f}, {840.f, 1.f}, {855.f, 1.f}, {540.f, 0.25f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    u.tap({c.x, 360.f});
    EXPECT_NEAR(slider->value, c.value, 1e-4f);
  }
}

TEST_F(SliderTest, ADragFollowsThePointerAndTellsTheListenersOfEachChangeOnly) {
  u.frameWith({{PointerEvent::Kind::Down, {640.f, 360.f}, 0}});  // 0.5: no change
  u.frameWith({{PointerEvent::Kind::Move, {740.f, 300.f}, 0}});  // off the bar vertically, still dragging
  u.frameWith({{PointerEvent::Kind::Move, {740.f, 300.f}, 0}});
  u.frameWith({{PointerEvent::Kind::Up, {840.f, 360.f}, 0}});
  EXPECT_FLOAT_EQ(slider->value, 1.f);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_NEAR(heard[0], 0.75f, 1e-4f);
  EXPECT_FLOAT_EQ(heard[1], 1.f);
}

TEST_F(SliderTest, StepsLandOnNotchesAndStopAtTheEnds) {
  struct Case {
    float from;
    int notches;
    float to;
  };
  const Case cases[] = {{0.37f, 1, 0.4f}, {0.37f, -1, 0.3f}, {0.4f, 1, 0.5f}, {0.4f, -1, 0.3f}, {0.f, -1, 0.f}, {0.95f, 1, 1.f}, {1.f, 3, 1.f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    slider->show(c.from);
    slider->step(c.notches);
    EXPECT_NEAR(slider->value, c.to, 1e-4f);
  }
  heard.clear();
  slider->show(0.2f);  // the game showing a stored setting is no change by the player
  EXPECT_TRUE(heard.empty());
}

TEST_F(SliderTest, ANonInteractableSliderIgnoresPresses) {
  slider->interactable = false;
  u.tap({440.f, 360.f});
  EXPECT_FLOAT_EQ(slider->value, 0.5f);
  EXPECT_TRUE(heard.empty());
}

}  // namespace
}  // namespace wt
