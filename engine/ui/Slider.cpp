/*
 * Turns presses, drags and notch steps into a value from 0 to 1 and draws it. Pointer input goes
 * through dragTo() and joins step() in set(), which clamps the value and calls the listeners only
 * if it changed; show() changes it silently. dragTo() and draw() inset the track by the same knob
 * radius, so the knob appears where the pointer put it.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"

namespace wt {

void Slider::describe(Fields& f) {
  f.field("value", &Slider::value)
      .field("stepSize", &Slider::stepSize)
      .field("trackColor", &Slider::trackColor)
      .field("fillColor", &Slider::fillColor)
      .field("knobColor", &Slider::knobColor)
      .field("interactable", &Slider::interactable);
}

void Slider::show(float v) { value = std::clamp(v, 0.f, 1.f); }

void Slider::set(float v) {
  const float before = value;
  show(v);
  // Compared after clamping, so dragging on past an end does not call the listeners again.
  if (value != before) listeners_.call(*this, "slider listener", value);
}

void Slider::step(int notches) {
  if (notches == 0) return;
  const float size = std::max(stepSize, 1e-3f);
  // From 0.37 one notch up is 0.4 and one down 0.3: the notches are fixed points of the track.
  const float at = value / size;
  // The tolerance absorbs rounding: if 0.3 / 0.1 came out just under 3, a bare floor would give 2
  // and a step up would land on 0.3 again.
  const float from = notches > 0 ? std::floor(at + 1e-3f) : std::ceil(at - 1e-3f);
  set((from + static_cast<float>(notches)) * size);
}

float Slider::knobRadius() const { return std::max(placement().rect.height * 0.5f, 1.f); }

void Slider::dragTo(glm::vec2 p) {
  const Rect& r = placement().rect;
  // The knob's centre travels between the track's ends less its radius, so 0 and 1 are reachable.
  const float inset = knobRadius();
  // On a slider 220 wide and 20 high the radius is 10 and the travel 200, so a press 60 pixels
  // from the left sets (60 - 10) / 200 = 0.25.
  const float travel = std::max(r.width - 2.f * inset, 1.f);
  set((p.x - r.x - inset) / travel);
}

void Slider::pointerDown(glm::vec2 p) {
  // The press decides for the whole drag: after a refused one, moves and the release do nothing.
  dragging_ = interactable;
  if (dragging_) dragTo(p);
}

void Slider::pointerMove(glm::vec2 p) {
  if (dragging_) dragTo(p);
}

void Slider::pointerUp(glm::vec2 p, bool) {
  if (dragging_) dragTo(p);
  dragging_ = false;
}

void Slider::draw(UiDrawContext& ctx) {
  const Rect& r = placement().rect;
  const float k = knobRadius();
  const float trackHeight = std::max(r.height * 0.3f, 2.f);
  const Rect track{r.x + k, r.y + (r.height - trackHeight) * 0.5f, std::max(r.width - 2.f * k, 1.f), trackHeight};
  ctx.canvas.fillRect(track, trackColor, trackHeight * 0.5f);
  Rect filled = track;
  filled.width = track.width * value;
  if (filled.width > 0.f) ctx.canvas.fillRect(filled, fillColor, trackHeight * 0.5f);
  const float cx = track.x + track.width * value;
  const float cy = r.y + r.height * 0.5f;
  glm::vec4 knob = knobColor;
  if (!interactable) knob.a *= 0.5f;
  ctx.canvas.fillRect({cx - k, cy - k, 2.f * k, 2.f * k}, knob, k);
}

void Slider::dumpState(nlohmann::json& out) const {
  out["value"] = value;
  out["visible"] = object().activeInHierarchy();
}

}  // namespace wt
