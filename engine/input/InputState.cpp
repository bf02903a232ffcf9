#include "engine/input/InputState.h"

namespace wt {

void InputState::input() {
  backDown_ = false;
  pointer_.clear();
  keysDown_.clear();
}

}  // namespace wt
