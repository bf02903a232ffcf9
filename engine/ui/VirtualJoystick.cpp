/*
 * Turns a drag or an override into a pair of axes and hands them to the listeners. The pointer
 * methods only store dragAxes_; step() then picks the override or the drag, applies the dead zone
 * and pushes once, however many pointer events came in. draw() reads axes_, so the thumb follows
 * an override as well.
 */
#include "engine/ui/VirtualJoystick.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/input/InputState.h"

namespace wt {

namespace {
float applyDeadZone(float v, float deadZone) { return std::abs(v) < deadZone ? 0.f : v; }
}  // namespace

void VirtualJoystick::describe(Fields& f) {
  f.field("baseColor", &VirtualJoystick::baseColor)
      .field("thumbColor", &VirtualJoystick::thumbColor)
      .field("thumbSize", &VirtualJoystick::thumbSize)
      .field("deadZone", &VirtualJoystick::deadZone);
}

float VirtualJoystick::radius() const {
  const Rect& r = placement().rect;
  // At least 1, because dragTo() divides by it.
  return std::max(std::min(r.width, r.height) * 0.5f, 1.f);
}

bool VirtualJoystick::contains(glm::vec2 p) const {
  const glm::vec2 d = p - placement().centre();
  return d.x * d.x + d.y * d.y <= radius() * radius();
}

void VirtualJoystick::dragTo(glm::vec2 p) {
  // With the centre at (100, 100) and a radius of 50, a pointer at (130, 60) gives (0.6, -0.8)
  // here and axes of (0.6, 0.8).
  const glm::vec2 d = (p - placement().centre()) / radius();
  // Screen y grows downwards; the stick's y grows upwards.
  dragAxes_ = {std::clamp(d.x, -1.f, 1.f), std::clamp(-d.y, -1.f, 1.f)};
}

void VirtualJoystick::pointerDown(glm::vec2 p) {
  dragging_ = true;
  dragTo(p);
}

void VirtualJoystick::pointerMove(glm::vec2 p) {
  if (dragging_) dragTo(p);
}

void VirtualJoystick::pointerUp(glm::vec2, bool) {
  dragging_ = false;
  dragAxes_ = glm::vec2(0.f);
}

void VirtualJoystick::step(InputState* input) {
  if (input) input->takeStickRelease();  // released or not, the axes below say what to push
  glm::vec2 a(0.f);
  if (input && input->stickOverridden()) {
    a = glm::clamp(input->stickOverride(), glm::vec2(-1.f), glm::vec2(1.f));
  } else if (dragging_) {
    a = dragAxes_;
  }
  // Each axis is cut on its own and not rescaled: with a dead zone of 0.2, 0.19 becomes 0 and 0.2
  // stays 0.2.
  axes_ = {applyDeadZone(a.x, deadZone), applyDeadZone(a.y, deadZone)};
  push();
}

void VirtualJoystick::push() { listeners_.call(*this, "joystick listener", axes_.x, axes_.y); }

void VirtualJoystick::onDisable() {
  // A stick hidden mid-drag must not leave the characters walking.
  const bool moving = axes_ != glm::vec2(0.f);
  dragging_ = false;
  dragAxes_ = axes_ = glm::vec2(0.f);
  if (moving) push();
}

void VirtualJoystick::draw(UiDrawContext& ctx) {
  const float r = radius();
  const glm::vec2 c = placement().centre();
  ctx.canvas.fillRect({c.x - r, c.y - r, 2.f * r, 2.f * r}, baseColor, r);
  // The thumb stays inside the base even when both axes are at full deflection.
  glm::vec2 offset(axes_.x, -axes_.y);
  const float length = std::sqrt(offset.x * offset.x + offset.y * offset.y);
  if (length > 1.f) offset /= length;
  const float t = std::clamp(thumbSize, 0.05f, 1.f) * r;
  // The thumb's centre travels at most r - t: with r = 100 and t = 45 it moves 55, and its edge
  // just touches the rim.
  const glm::vec2 tc = c + offset * (r - t);
  ctx.canvas.fillRect({tc.x - t, tc.y - t, 2.f * t, 2.f * t}, thumbColor, t);
}

void VirtualJoystick::dumpState(nlohmann::json& out) const {
  out["axes"] = {axes_.x, axes_.y};
  out["visible"] = object().activeInHierarchy();
}

}  // namespace wt
