#pragma once
// The frame's input as components see it, filled by the platform's events or by the
// automation script: the back key (latched for the frame it went down in), the joystick axes
// pushed from keys, a controller or the script, and pointer presses for the UI.
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Subsystem.h"

namespace wt {

struct PointerEvent {
  enum class Kind { Down, Move, Up };
  Kind kind;
  glm::vec2 position;  // window pixels, origin top-left
  int id = 0;          // touch finger or mouse
};

class InputState : public Subsystem {
 public:
  // Step 1 begins with a clean slate for the per-frame latches; events then add to it.
  void input() override;

  void pressBack() { backDown_ = true; }
  // True in the frame the back key (Escape, a controller's back button, the platform's back
  // event, or the script's `key back`) went down.
  bool backKeyDown() const { return backDown_; }

  // Axes driven from outside the on-screen stick (keys, controller, script): -1..1 each.
  void setStickOverride(glm::vec2 axes) {
    stickOverride_ = axes;
    stickOverridden_ = true;
  }
  void releaseStickOverride() { stickOverridden_ = false; stickReleased_ = true; }
  bool stickOverridden() const { return stickOverridden_; }
  glm::vec2 stickOverride() const { return stickOverride_; }
  // True once after releaseStickOverride(), so the stick writes 0, 0 into its listeners.
  bool takeStickRelease() {
    const bool r = stickReleased_;
    stickReleased_ = false;
    return r;
  }

  // Keys and controller buttons that went down this frame, by name: "Space", "E", "Q", "P",
  // "Return", "F11", "F12", "Pad_A", "Pad_B", "Pad_X", "Pad_Y", "Pad_Start" ...
  void pressKey(std::string name) { keysDown_.push_back(std::move(name)); }
  bool keyDown(std::string_view name) const {
    for (const auto& k : keysDown_) {
      if (k == name) return true;
    }
    return false;
  }

  void pushPointer(const PointerEvent& e) { pointer_.push_back(e); }
  const std::vector<PointerEvent>& pointerEvents() const { return pointer_; }

 private:
  bool backDown_ = false;
  bool stickOverridden_ = false;
  bool stickReleased_ = false;
  glm::vec2 stickOverride_{0.f};
  std::vector<PointerEvent> pointer_;
  std::vector<std::string> keysDown_;
};

}  // namespace wt
