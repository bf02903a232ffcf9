#include "game/level/PlayerJoystickLink.h"

#include "engine/ui/VirtualJoystick.h"
#include "game/level/LevelManager.h"
#include "game/world/PlayerMovementControl.h"

namespace wt {

void PlayerJoystickLink::onEnable() {
  VirtualJoystick* stick = object().get<VirtualJoystick>();
  if (!stick) throw MissingReference("VirtualJoystick");
  listener_ = stick->addListener([this](float x, float y) { push(x, y); }, this);
}

void PlayerJoystickLink::onDisable() {
  if (VirtualJoystick* stick = object().get<VirtualJoystick>(); stick && listener_) stick->removeListener(listener_);
  listener_ = 0;
}

void PlayerJoystickLink::push(float x, float y) {
  // The stick also writes its release while the level is being torn down, when the level
  // controller may already be gone; there is nobody left to steer then.
  SceneObject* gameManager = find("GameManager");
  LevelManager* level = gameManager ? gameManager->get<LevelManager>() : nullptr;
  if (!level) return;
  for (const Ref<SceneObject>& character : level->Players) {
    if (!character) continue;
    if (auto* movement = character->get<PlayerMovementControl>()) {
      movement->AxisX = x;
      movement->AxisY = y;
    }
  }
}

}  // namespace wt
