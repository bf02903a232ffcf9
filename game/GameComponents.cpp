#include "game/GameComponents.h"

#include "engine/scene/ComponentRegistry.h"

namespace wt {

void registerGameComponents() {}

}  // namespace wt
