#pragma once
// The on-screen stick: a base circle (the element's rectangle) and a thumb that follows a
// touch or mouse drag that began inside the base. Axes are the thumb's offset from the centre
// divided by the base radius, each clamped to -1..1, +x right, +y up. Keys, a controller or
// the script's `stick X Y` override the drag through InputState. Every frame it is visible
// it pushes its axes into its listeners (the game registers them; the joystick never knows
// who listens); a release pushes 0, 0.
#include <functional>

#include <glm/glm.hpp>

#include "engine/scene/Fields.h"
#include "engine/ui/CallbackList.h"
#include "engine/ui/UiElement.h"

namespace wt {

class InputState;

class VirtualJoystick : public UiElement {
 public:
  static void describe(Fields& f);

  glm::vec4 baseColor{1.f, 1.f, 1.f, 0.22f};
  glm::vec4 thumbColor{1.f, 1.f, 1.f, 0.65f};
  float thumbSize = 0.45f;  ///< Thumb diameter as a fraction of the base's. [0..1]
  float deadZone = 0.f;     ///< Axes below this magnitude read 0. [0..1)

  using AxesListener = std::function<void(float x, float y)>;
  // With an owner, dropped once the owner is gone. Returns an id.
  int addListener(AxesListener fn, Component* owner = nullptr) { return listeners_.add(std::move(fn), owner); }
  void removeListener(int id) { listeners_.remove(id); }

  glm::vec2 axes() const { return axes_; }
  bool dragging() const { return dragging_; }

  // The UI system, once a frame in the input step: takes the override or the drag and
  // pushes the axes.
  void step(InputState* input);

  void draw(UiDrawContext& ctx) override;
  bool blocksPointer() const override { return true; }
  bool contains(glm::vec2 point) const override;
  bool handlesPointer() const override { return true; }
  void pointerDown(glm::vec2 point) override;
  void pointerMove(glm::vec2 point) override;
  void pointerUp(glm::vec2 point, bool over) override;
  void onDisable() override;
  void dumpState(nlohmann::json& out) const override;

 private:
  float radius() const;
  void dragTo(glm::vec2 point);
  void push();

  CallbackList<float, float> listeners_;
  glm::vec2 axes_{0.f};
  glm::vec2 dragAxes_{0.f};
  bool dragging_ = false;
};

}  // namespace wt
