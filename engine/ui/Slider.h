#pragma once
// A horizontal slider: a track, the part filled up to the value and a round knob. A press or
// drag on it moves the value to the pointer; step() moves it by one notch (for the buttons or
// keys beside it). Every change is pushed into its listeners, which the game registers; the
// slider never knows what it sets. Value 0..1.
#include <functional>

#include <glm/glm.hpp>

#include "engine/scene/Fields.h"
#include "engine/ui/CallbackList.h"
#include "engine/ui/UiElement.h"

namespace wt {

class Slider : public UiElement {
 public:
  static void describe(Fields& f);

  float value = 0.f;                              ///< [0..1]
  float stepSize = 0.1f;                          ///< One notch of step(). [Limit: > 0]
  glm::vec4 trackColor{1.f, 1.f, 1.f, 0.2f};
  glm::vec4 fillColor{0.95f, 0.58f, 0.14f, 1.f};
  glm::vec4 knobColor{1.f, 0.94f, 0.82f, 1.f};
  bool interactable = true;

  using ValueListener = std::function<void(float value)>;
  int addListener(ValueListener fn, Component* owner = nullptr) { return listeners_.add(std::move(fn), owner); }
  void removeListener(int id) { listeners_.remove(id); }

  // Sets the value (clamped) without telling the listeners: the game showing a stored setting.
  void show(float v);
  // Sets the value (clamped) and tells the listeners if it changed.
  void set(float v);
  // Moves by `notches` steps, rounded onto the notches so that repeated steps land on them.
  void step(int notches);

  void draw(UiDrawContext& ctx) override;
  bool blocksPointer() const override { return true; }
  bool handlesPointer() const override { return true; }
  void pointerDown(glm::vec2 point) override;
  void pointerMove(glm::vec2 point) override;
  void pointerUp(glm::vec2 point, bool over) override;
  void onDisable() override { dragging_ = false; }
  void dumpState(nlohmann::json& out) const override;

 private:
  void dragTo(glm::vec2 point);
  float knobRadius() const;

  CallbackList<float> listeners_;
  bool dragging_ = false;
};

}  // namespace wt
