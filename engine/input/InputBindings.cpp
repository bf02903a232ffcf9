/*
 * Looks up and changes the keys of each action, and finds keys shared between actions. Lookups are
 * linear scans by action name over the current layout, which starts as a copy of the built-in one.
 * An empty string marks a free slot, so it never matches a key or counts as a conflict.
 */
#include "engine/input/InputBindings.h"

namespace wt {

const std::vector<InputBindings::Action>& InputBindings::defaults() {
  // WASD and the arrows both steer; the action keys sit under the left hand, the controller's
  // face buttons match the on-screen buttons' places.
  static const std::vector<Action> layout = {
      {kMoveForward, {"W", "Up", "Pad_Up"}},
      {kMoveBackward, {"S", "Down", "Pad_Down"}},
      {kTurnLeft, {"A", "Left", "Pad_Left"}},
      {kTurnRight, {"D", "Right", "Pad_Right"}},
      {"Hit", {"Space", "", "Pad_X"}},
      {"ChangeTool", {"Q", "", "Pad_Y"}},
      {"PickUp", {"E", "", "Pad_A"}},
      {"Pause", {"P", "", "Pad_Start"}},
      {kBack, {"Escape", "", "Pad_Back"}},
  };
  return layout;
}

InputBindings::InputBindings() : defaultLayout_(defaults()), actions_(defaults()) {}

const InputBindings::Action* InputBindings::find(std::string_view action) const {
  for (const Action& a : actions_) {
    if (a.name == action) return &a;
  }
  return nullptr;
}

// Returns a reference, so the fallback is a static empty string that outlives the call.
const std::string& InputBindings::key(std::string_view action, Slot slot) const {
  static const std::string none;
  const Action* a = find(action);
  return a && slot >= 0 && slot < SlotCount ? a->keys[slot] : none;
}

bool InputBindings::bind(std::string_view action, Slot slot, std::string key) {
  if (slot < 0 || slot >= SlotCount) return false;
  for (Action& a : actions_) {
    if (a.name != action) continue;
    a.keys[slot] = std::move(key);
    // Counts up even when the new key equals the old one.
    ++revision_;
    return true;
  }
  return false;
}

bool InputBindings::isBound(std::string_view action, std::string_view key) const {
  if (key.empty()) return false;
  const Action* a = find(action);
  if (!a) return false;
  for (const std::string& k : a->keys) {
    if (k == key) return true;
  }
  return false;
}

// With "E" bound to Hit while PickUp still has it, both slots report a conflict. The same key
// twice within one action does not, since the action itself is skipped.
bool InputBindings::conflicted(std::string_view action, Slot slot) const {
  const std::string& k = key(action, slot);
  if (k.empty()) return false;
  for (const Action& a : actions_) {
    if (a.name != action && isBound(a.name, k)) return true;
  }
  return false;
}

bool InputBindings::anyConflict() const {
  for (const Action& a : actions_) {
    for (int s = 0; s < SlotCount; ++s) {
      if (conflicted(a.name, static_cast<Slot>(s))) return true;
    }
  }
  return false;
}

}  // namespace wt
