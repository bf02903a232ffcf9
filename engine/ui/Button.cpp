/*
 * Decides when a button counts as clicked and what a click runs. A pointer press arms pressed_,
 * and the release calls click, which runs the bound listeners before the run-time ones. The key
 * methods only answer whether a key belongs to the button; clicking is left to their caller.
 */
#include "engine/ui/Button.h"

#include <string_view>

#include "engine/core/SceneObject.h"
#include "engine/input/InputState.h"
#include "engine/ui/UiTrace.h"

namespace wt {

void Button::describe(Fields& f) {
  f.field("interactable", &Button::interactable)
      .field("onClick", &Button::onClick)
      .field("normalColor", &Button::normalColor)
      .field("pressedColor", &Button::pressedColor)
      .field("disabledColor", &Button::disabledColor)
      .field("shortcut", &Button::shortcut)
      .field("action", &Button::action)
      .field("backKey", &Button::backKey)
      .field("clickOnFocusLoss", &Button::clickOnFocusLoss);
}

void Button::click() {
  traceClick(runtime(), object());
  // Copied: a listener may rebind the button (or unload the scene) while the others wait.
  const std::vector<Listener> bound = onClick;
  for (const Listener& l : bound) l.invoke();
  listeners_.call(*this, "onClick");
}

bool Button::shortcutDown(const InputState& input) const {
  if (input.listening()) return false;
  for (const std::string& key : input.keysDown()) {
    if (takesKey(input, key)) return true;
  }
  return false;
}

bool Button::takesKey(const InputState& input, std::string_view key) const {
  if (key.empty()) return false;
  if (!action.empty() && input.bindings().isBound(action, key)) return true;
  std::string_view keys = shortcut;
  // With "E Pad_X" and the key Pad_X, the first pass compares "E", the second the rest. Doubled
  // spaces give an empty piece, which cannot match because empty keys were refused above.
  while (!keys.empty()) {
    const size_t space = keys.find(' ');
    if (keys.substr(0, space) == key) return true;
    keys = space == std::string_view::npos ? std::string_view() : keys.substr(space + 1);
  }
  return false;
}

glm::vec4 Button::tint() const {
  if (!interactable) return disabledColor;
  return pressed_ ? pressedColor : normalColor;
}

void Button::pointerDown(glm::vec2) {
  pressed_ = interactable;
  if (!interactable) traceClickIgnored(runtime(), object(), kNotInteractable);
}

void Button::pointerUp(glm::vec2, bool over) {
  // Cleared before click, so listeners already see the button released. Interactable is tested
  // again because it may have changed since the press.
  const bool wasPressed = pressed_;
  pressed_ = false;
  if (wasPressed && over && interactable && object().activeInHierarchy()) click();
}

void Button::dumpState(nlohmann::json& out) const {
  out["interactable"] = interactable;
  out["visible"] = object().activeInHierarchy();
}

}  // namespace wt
