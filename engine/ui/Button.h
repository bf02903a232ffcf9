#pragma once
// A button: a press and release on it while it is interactable calls its click listeners —
// operations bound in the scene file, then those code added at run time. Its look (normal,
// pressed, disabled) tints the Image on the same object. An optional shortcut key clicks it
// too, under the same rule as a tap: only while it is visible, uncovered and interactable; so
// does a key bound to its action. The back key clicks the top-most back-key button a tap
// could click (a panel's close, resume, pause), and losing the window's focus clicks the
// buttons marked for it (pause).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/Fields.h"
#include "engine/scene/Listener.h"
#include "engine/ui/CallbackList.h"
#include "engine/ui/UiElement.h"

namespace wt {

class InputState;

class Button : public UiElement {
 public:
  static void describe(Fields& f);

  bool interactable = true;
  std::vector<Listener> onClick;              ///< Bound in the scene file.
  glm::vec4 normalColor{1.f};
  glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.f};
  glm::vec4 disabledColor{0.6f, 0.6f, 0.6f, 0.55f};
  std::string shortcut;                       ///< Key names (InputState::keyDown) split by spaces: "E Pad_X".
  std::string action;                         ///< A bound action (InputBindings) that clicks it: "Hit".
  bool backKey = false;                       ///< The back key may click it (top-most first).
  bool clickOnFocusLoss = false;              ///< Clicked when the window loses the focus.

  // Run-time listeners; with an owner, dropped once the owner is gone. Returns an id.
  int addListener(std::function<void()> fn, Component* owner = nullptr) { return listeners_.add(std::move(fn), owner); }
  void removeListener(int id) { listeners_.remove(id); }
  void removeAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }

  // Traces the click and calls every listener. The UI system calls it once it has checked
  // that the tap or key may click; code that wants the checks goes through UiSystem.
  void click();

  // One of the shortcut keys, or a key bound to the action, went down this frame.
  bool shortcutDown(const InputState& input) const;
  // The key is one of the shortcut keys or bound to the action.
  bool takesKey(const InputState& input, std::string_view key) const;

  bool pressed() const { return pressed_; }
  glm::vec4 tint() const;

  bool blocksPointer() const override { return true; }
  bool handlesPointer() const override { return true; }
  void pointerDown(glm::vec2 point) override;
  void pointerUp(glm::vec2 point, bool over) override;
  void onDisable() override { pressed_ = false; }
  void dumpState(nlohmann::json& out) const override;

 private:
  CallbackList<> listeners_;
  bool pressed_ = false;
};

}  // namespace wt
