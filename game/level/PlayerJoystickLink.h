#pragma once
// HUD glue on the joystick: every time the stick pushes its axes (a release pushes 0, 0) they
// are copied into AxisX/AxisY of every character of the level controller's Players, active
// or not. The joystick itself knows nothing of the characters.
#include "engine/scene/Fields.h"

namespace wt {

class PlayerJoystickLink : public Component {
 public:
  static void describe(Fields&) {}

  void onEnable() override;
  void onDisable() override;

 private:
  void push(float x, float y);
  int listener_ = 0;
};

}  // namespace wt
