#pragma once
// The world's way to the level controller and the HUD, which both sit on the object named
// "GameManager" and are looked up by that name at every use.
#include "game/level/GameUIControl.h"
#include "game/level/LevelManager.h"
#include "game/level/NamedComponent.h"

namespace wt {

inline LevelManager& levelManager(const Component& from) { return namedComponent<LevelManager>(from, "GameManager"); }
inline GameUIControl& gameUI(const Component& from) { return namedComponent<GameUIControl>(from, "GameManager"); }

}  // namespace wt
