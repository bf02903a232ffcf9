#pragma once
// What the world tests share: a headless world with the navigation and physics systems, a
// component that writes down every contact it is told of, and a walker that moves its object
// from joystick axes the way the game's character does.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputState.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/HeightField.h"
#include "engine/world/Terrain.h"
#include "support/TestWorld.h"

namespace wt::test {

inline constexpr float kFrame = 1.f / 60.f;

// The world with its systems, navigation first as a run has them. The systems go after the
// objects, as at the end of a run.
struct WorldSystems {
  WorldSystems() : navigation(world.runtime), physics(world.runtime) {}
  ~WorldSystems() { world.runtime.shutdown(); }
  TestWorld world;
  NavigationSystem navigation;
  PhysicsSystem physics;
};

// Every contact hook as "begin Name", "stay Name", "end Name", "enter Name", "inside Name",
// "exit Name", in the order they came.
class ContactLog : public Component {
 public:
  std::vector<std::string> events;
  std::vector<std::string> otherTags;

  void onCollisionBegin(SceneObject& o) override { note("begin", o); }
  void onCollisionStay(SceneObject& o) override { note("stay", o); }
  void onCollisionEnd(SceneObject& o) override { note("end", o); }
  void onTriggerEnter(SceneObject& o) override { note("enter", o); }
  void onTriggerStay(SceneObject& o) override { note("inside", o); }
  void onTriggerExit(SceneObject& o) override { note("exit", o); }

  // The events since the last take, comma separated.
  std::string take() {
    std::string out;
    for (const auto& e : events) out += (out.empty() ? "" : ",") + e;
    events.clear();
    return out;
  }
  int count(const std::string& event) const {
    int n = 0;
    for (const auto& e : events) n += e == event;
    return n;
  }

 private:
  void note(const char* kind, SceneObject& o) {
    events.push_back(std::string(kind) + " " + o.name());
    otherTags.push_back(o.tag());
  }
};

// Turns at 50 degrees per second per unit of X and walks 3 units per second per unit of Y along
// its forward axis (1 unit per second backwards), from the script's stick override or from axes
// set by the test; knows it is on the water while it touches the object named "Tile".
class StickWalker : public Component {
 public:
  float axisX = 0.f, axisY = 0.f;
  bool fromInput = false;
  bool onWater = false;

  void update() override {
    if (fromInput) {
      auto* input = runtime().service<InputState>();
      const glm::vec2 axes = input && input->stickOverridden() ? input->stickOverride() : glm::vec2(0.f);
      axisX = axes.x;
      axisY = axes.y;
    }
    const float dt = time().deltaTime;
    if (axisX != 0.f) object().rotateY(axisX * dt * 50.f);
    if (axisY > 0.f) object().moveForward(axisY * dt * 3.f);
    if (axisY < 0.f) object().moveForward(axisY * dt);
  }
  void onCollisionStay(SceneObject& o) override {
    if (o.name() == "Tile") onWater = true;
  }
  void onCollisionEnd(SceneObject& o) override {
    if (o.name() == "Tile") onWater = false;
  }
};

// A square height field of `cells` cells of `cellSize`, centred on its object, from a height rule
// in the terrain's own frame.
inline HeightField makeField(int cells, float cellSize, const std::function<float(float, float)>& height) {
  HeightField f;
  f.columns = f.rows = cells + 1;
  f.cellSize = cellSize;
  f.originX = f.originZ = -0.5f * cellSize * float(cells);
  for (int r = 0; r < f.rows; ++r)
    for (int c = 0; c < f.columns; ++c)
      f.heights.push_back(height(f.originX + float(c) * cellSize, f.originZ + float(r) * cellSize));
  return f;
}

inline float horizontalDistance(const glm::vec3& a, const glm::vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace wt::test
