/*
 * Returns the start-up step that creates navigation and physics for a run and, where there is a
 * script runner, adds the world commands.
 */
#include "engine/world/WorldLayer.h"

#include <memory>

#include "engine/nav/NavigationSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/world/WorldCommands.h"

namespace wt {

LayerStart worldExtension() {
  return [](LayerContext& context) {
    auto navigation = std::make_shared<NavigationSystem>(*context.runtime);
    if (!context.dataDir.empty()) navigation->setSavedSurfaceFolder(context.dataDir / "nav-cache");
    auto physics = std::make_shared<PhysicsSystem>(*context.runtime);
    // The captured pointers keep both subsystems alive until exit, where physics goes first, the
    // reverse of their creation.
    context.atExit.push_back([navigation, physics]() mutable {
      physics.reset();
      navigation.reset();
    });
    if (context.commands) addWorldCommands(*context.commands, *context.runtime, *context.input);
  };
}

}  // namespace wt
