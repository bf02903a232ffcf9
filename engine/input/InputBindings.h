#pragma once
// Which keys and controller buttons do each of the player's actions: two keyboard keys and
// one controller button per action, by InputState key name ("W", "Up", "Space", "Pad_X").
// Starts from the built-in layout until the game hands it the one in its content
// (engine/input/DefaultBindings.h); the player may rebind any slot, and two actions that
// share a key are reported as a conflict rather than refused, so a swap can be done in two steps.
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wt {

class InputBindings {
 public:
  enum Slot { Key1, Key2, Pad, SlotCount };
  struct Action {
    std::string name;                             ///< "Hit", "MoveForward" ...
    std::array<std::string, SlotCount> keys;      ///< "" where the slot is free
  };

  // The movement actions are read every frame by the platform; the others by the buttons
  // that name them.
  static constexpr const char* kMoveForward = "MoveForward";
  static constexpr const char* kMoveBackward = "MoveBackward";
  static constexpr const char* kTurnLeft = "TurnLeft";
  static constexpr const char* kTurnRight = "TurnRight";
  static constexpr const char* kBack = "Back";

  InputBindings();  // the built-in layout

  const std::vector<Action>& actions() const { return actions_; }
  // The built-in layout: every action there is, in the order the binding screen lists them.
  static const std::vector<Action>& defaults();
  // What a reset goes back to; it must hold the built-in actions, in their order. Resets too.
  void setDefaultLayout(std::vector<Action> layout) {
    defaultLayout_ = std::move(layout);
    resetToDefaults();
  }
  const std::vector<Action>& defaultLayout() const { return defaultLayout_; }
  // The key in a slot, or "" (also for an unknown action).
  const std::string& key(std::string_view action, Slot slot) const;
  // Returns false for an unknown action.
  bool bind(std::string_view action, Slot slot, std::string key);
  void resetToDefaults() {
    actions_ = defaultLayout_;
    ++revision_;
  }

  // The key is in one of the action's slots.
  bool isBound(std::string_view action, std::string_view key) const;
  // Another action uses the key of this slot too.
  bool conflicted(std::string_view action, Slot slot) const;
  bool anyConflict() const;
  // The controller buttons are named "Pad_..."; everything else is a keyboard key.
  static bool isPadKey(std::string_view key) { return key.starts_with("Pad_"); }
  // Grows with every change, so that hints redraw only when a binding moved.
  unsigned revision() const { return revision_; }

 private:
  const Action* find(std::string_view action) const;
  std::vector<Action> defaultLayout_;
  std::vector<Action> actions_;
  unsigned revision_ = 0;
};

}  // namespace wt
