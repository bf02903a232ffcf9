// The minimap: north-up around its target, markers on it while active and off it the same
// frame they are removed, and a zoom kept in the progress store.
#include <gtest/gtest.h>

#include <functional>

#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Minimap.h"
#include "engine/ui/MinimapMarker.h"
#include "UiTestWorld.h"

namespace wt {
namespace {

// Runs a test's step in the update of the frames it chooses.
class UpdateHook : public Component {
 public:
  static void describe(Fields&) {}
  std::function<void()> step;
  void update() override {
    if (step) step();
  }
};

// A 200-pixel map at the window's centre around "Player" at (10, 0, 10).
const char* const kScene = R"({"objects": [
  {"name": "Player", "position": [10, 0, 10]},
  {"name": "Deer", "position": [20, 0, 10], "components": [{"type": "MinimapMarker", "color": [0.6, 0.4, 0.2, 1]}]},
  {"name": "Crate", "position": [10, 0, -10], "components": [{"type": "MinimapMarker", "shape": "square"}]},
  {"name": "FarAway", "position": [500, 0, 0], "components": [{"type": "MinimapMarker"}]},
  {"name": "Hooks", "components": [{"type": "UpdateHook"}]},
  {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
    {"name": "MiniMapCircle", "components": [{"type": "UiRect", "size": [200, 200]}], "children": [
      {"name": "Map", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
                                     {"type": "Minimap", "target": "Player", "defaultHeight": 40}]}]}]}]})";

class MinimapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ComponentRegistry::global().add<UpdateHook>("UpdateHook");
    ui.world.loadText(kScene);
    map = ui.world.component<Minimap>("Map");
    hook = ui.world.component<UpdateHook>("Hooks");
    ASSERT_TRUE(map && hook);
    ui.world.frames(1);
  }
  std::vector<std::string> shown() const {
    std::vector<std::string> names;
    for (const auto& m : map->placedMarkers()) names.push_back(m.marker->object().name());
    return names;
  }
  glm::vec2 placedAt(const std::string& name) const {
    for (const auto& m : map->placedMarkers()) {
      if (m.marker->object().name() == name) return m.centre;
    }
    return glm::vec2(-1.f);
  }
  // Runs one frame with `fn` in its update step.
  void inUpdate(std::function<void()> fn) {
    hook->step = std::move(fn);
    ui.world.frames(1);
    hook->step = nullptr;
  }
  test::UiTestWorld ui;
  Minimap* map = nullptr;
  UpdateHook* hook = nullptr;
};

TEST_F(MinimapTest, NorthIsUpAroundTheTargetAndFarMarkersStayOff) {
  EXPECT_EQ(shown(), (std::vector<std::string>{"Deer", "Crate"}));
  // Radius 100 pixels covers 40 world units: 10 units east is 25 pixels right, 20 units
  // north (-z) is 50 pixels up.
  const glm::vec2 deer = placedAt("Deer"), crate = placedAt("Crate");
  EXPECT_NEAR(deer.x, 665.f, 1e-3f);
  EXPECT_NEAR(deer.y, 360.f, 1e-3f);
  EXPECT_NEAR(crate.x, 640.f, 1e-3f);
  EXPECT_NEAR(crate.y, 310.f, 1e-3f);

  // The map follows its target.
  inUpdate([&] { ui.world.find("Player")->setPosition({20, 0, 10}); });
  EXPECT_NEAR(placedAt("Deer").x, 640.f, 1e-3f);
}

TEST_F(MinimapTest, MarkersComeAndGoInTheFrameTheirObjectsDo) {
  SceneObject* spawned = nullptr;
  inUpdate([&] {
    spawned = ui.world.runtime.createObject("Rabbit");
    spawned->setPosition({0, 0, 10});
    spawned->add<MinimapMarker>();
  });
  EXPECT_EQ(shown(), (std::vector<std::string>{"Deer", "Crate", "Rabbit"}));

  inUpdate([&] { ui.world.find("Deer")->get<MinimapMarker>()->remove(); });
  EXPECT_EQ(shown(), (std::vector<std::string>{"Crate", "Rabbit"}));
  inUpdate([&] { ui.world.runtime.destroyNow(spawned); });
  EXPECT_EQ(shown(), (std::vector<std::string>{"Crate"}));
  SceneObject* crate = ui.world.find("Crate");
  inUpdate([&] { crate->setActive(false); });
  EXPECT_TRUE(shown().empty());
  inUpdate([&] { crate->setActive(true); });
  EXPECT_EQ(shown(), (std::vector<std::string>{"Crate"}));

  // A removed marker stays off, even when its object is shown again.
  SceneObject* deer = ui.world.find("Deer");
  inUpdate([&] {
    deer->setActive(false);
    deer->setActive(true);
  });
  EXPECT_EQ(shown(), (std::vector<std::string>{"Crate"}));
}

TEST_F(MinimapTest, ZoomIsReadFromTheStoreAtStartAndWrittenWhenChanged) {
  EXPECT_FLOAT_EQ(map->cameraHeight(), 40.f);  // the default: nothing stored yet
  map->ZoomOut();
  EXPECT_FLOAT_EQ(map->cameraHeight(), 50.f);
  EXPECT_FLOAT_EQ(ui.world.prefs.getFloat(Minimap::kHeightKey), 50.f);
  EXPECT_GE(ui.world.saves, 1);

  ui.world.loadText(kScene);  // the next visit starts from the stored zoom
  ui.world.frames(1);
  map = ui.world.component<Minimap>("Map");
  EXPECT_FLOAT_EQ(map->cameraHeight(), 50.f);
  for (int i = 0; i < 20; ++i) map->ZoomIn();
  EXPECT_FLOAT_EQ(map->cameraHeight(), map->minHeight);
}

}  // namespace
}  // namespace wt
