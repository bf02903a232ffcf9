#pragma once
// The keyboard and controller focus: a highlight that the arrow keys, the d-pad, the left
// stick and Tab move among the interactive elements a tap could reach (buttons and sliders of
// the top-most panel or screen), chosen from their rectangles, so no screen keeps a focus list.
// Enter, Space and the controller's A click the focused button, and only it, while the highlight
// shows; left and right step a focused slider. A direction key that a reachable button takes as
// its shortcut or action keeps that meaning and never moves the focus, and while an uncovered
// joystick steers the player there is no focus: the movement keys are the player's. A pointer
// press hides the highlight; hidden, it changes nothing, so Enter is the screen's default
// button as before.
#include <functional>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Handle.h"
#include "engine/render/Canvas2D.h"

namespace wt {

class InputState;
class UiElement;

class UiFocus {
 public:
  struct Candidate {
    UiElement* element;  ///< A Button or a Slider a tap at its centre would reach.
    Rect rect;           ///< Window pixels.
    bool screenDefault;  ///< Enter is its shortcut: where the focus starts on its screen.
  };

  // The index among `rects` of the nearest element from `from` in `direction` (window axes,
  // +y down), or `from` when none lies that way. Elements sharing the row (or the column) of
  // `from` come before those off it; one off it far more sideways than ahead does not count.
  static int nearestToward(const std::vector<Rect>& rects, int from, glm::vec2 direction);
  // Row by row from the top, left to right within a row; the element after `from`, wrapping.
  static int nextInReadingOrder(const std::vector<Rect>& rects, int from);

  // One frame's keys against the frame's candidates. `claimed(key)` says that a reachable
  // button takes the key itself. Clicks and slider steps happen here; returns true when one
  // did, since it may have changed the screen.
  bool frame(InputState& input, const std::vector<Candidate>& candidates, bool steering,
             const std::function<bool(std::string_view)>& claimed);

  // A pointer press: the player is using the mouse or touch.
  void hide() { shown_ = false; }
  // The focused element while the highlight shows, else null.
  UiElement* shown() const;

  // A new scene: the focus starts on its first element, still shown if it was, so a player on
  // the keys goes on from screen to screen without another push.
  void sceneChanged() {
    focused_ = Ref<UiElement>();
    stickPushed_ = true;  // a stick still held from the last screen must come back first
  }

 private:
  bool activate(UiElement& element);
  int indexOf(const std::vector<Candidate>& candidates) const;
  // The screen's default button, else the first element in reading order.
  int startIndex(const std::vector<Candidate>& candidates);

  Ref<UiElement> focused_;
  bool shown_ = false;
  bool stickPushed_ = false;  // the left stick is out; it moves the focus again once back near the middle
  std::vector<Rect> rects_;   // reused every frame
};

}  // namespace wt
