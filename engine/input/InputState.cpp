#include "engine/input/InputState.h"

namespace wt {

// The stick override, its pending release and listening mode carry over between frames.
void InputState::input() {
  backDown_ = false;
  focusLost_ = false;
  pointer_.clear();
  keysDown_.clear();
}

// Keys consumed earlier in the frame no longer count.
bool InputState::actionDown(std::string_view action) const {
  if (listening_) return false;
  for (const auto& k : keysDown_) {
    if (bindings_.isBound(action, k)) return true;
  }
  return false;
}

}  // namespace wt
