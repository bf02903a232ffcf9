#pragma once
// The frame's input as components see it, filled by the platform's events or by the
// automation script: the back key (latched for the frame it went down in), the joystick axes
// pushed from keys, a controller or the script, and pointer presses for the UI. It also holds
// the player's key bindings, and a listening mode in which a binding screen takes the next
// key for itself: no action, shortcut or back key fires while it listens.
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Subsystem.h"
#include "engine/input/InputBindings.h"

namespace wt {

struct PointerEvent {
  enum class Kind { Down, Move, Up };
  Kind kind;
  glm::vec2 position;  // window pixels, origin top-left
  int id = 0;          // touch finger or mouse
};

// What the player last played with; hints name its keys or buttons. Touch (the default, and
// what headless runs keep) means the on-screen controls.
enum class InputDevice { Touch, Keyboard, Controller };

class InputState : public Subsystem {
 public:
  // Step 1 begins with a clean slate for the per-frame latches; events then add to it.
  void input() override;

  void pressBack() { backDown_ = true; }
  // True in the frame the back key (Escape, a controller's back button, the platform's back
  // event, or the script's `key back`) went down.
  bool backKeyDown() const { return backDown_ && !listening_; }
  // A UI element has answered this frame's back key (closed its panel); nothing else should.
  void consumeBack() { backDown_ = false; }

  // True once, in the frame after the window lost the input focus.
  void loseFocus() { focusLost_ = true; }
  bool focusLost() const { return focusLost_; }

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
  const std::vector<std::string>& keysDown() const { return keysDown_; }
  // A UI element has answered this frame's key (the focus took Enter): nothing else should.
  void consumeKey(std::string_view name) { std::erase(keysDown_, name); }
  // A key bound to the action went down this frame (never while listening).
  bool actionDown(std::string_view action) const;
  InputBindings& bindings() { return bindings_; }
  const InputBindings& bindings() const { return bindings_; }
  InputDevice device() const { return device_; }
  void setDevice(InputDevice d) {
    if (d != device_) ++deviceChanges_;
    device_ = d;
  }
  // Changes of the device or of a binding: what a hint shows depends on nothing else.
  unsigned hintRevision() const { return deviceChanges_ + bindings_.revision(); }
  void setListening(bool on) { listening_ = on; }
  bool listening() const { return listening_; }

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
  bool focusLost_ = false;
  bool listening_ = false;
  InputBindings bindings_;
  InputDevice device_ = InputDevice::Touch;
  unsigned deviceChanges_ = 0;
  bool stickOverridden_ = false;
  bool stickReleased_ = false;
  glm::vec2 stickOverride_{0.f};
  std::vector<PointerEvent> pointer_;
  std::vector<std::string> keysDown_;
};

}  // namespace wt
