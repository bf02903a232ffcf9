#pragma once
// The world's automation commands:
//   goto NAME              places the active character (the first active object tagged "Player")
//                          beside the nearest active object with that name or tag, on the
//                          ground, facing it;
//   walk-to NAME [TIMEOUT] steers the joystick along a navigation path to that object, as a
//                          player would, until the character is within 1.2 units of it; fails
//                          when there is no path or after TIMEOUT real seconds (default 60).
#include <string>

#include <glm/glm.hpp>

namespace wt {

class Runtime;
class InputState;
class ScriptCommands;
class SceneObject;

void addWorldCommands(ScriptCommands& runner, Runtime& runtime, InputState& input);

// The active character, or null.
SceneObject* activeCharacter(const Runtime& runtime);
// The active object named or tagged `name` nearest to `from` (never `except`), or null.
SceneObject* nearestNamedOrTagged(const Runtime& runtime, const std::string& name, const glm::vec3& from,
                                  const SceneObject* except = nullptr);
// goto: empty on success, else why not.
std::string placeCharacterBeside(Runtime& runtime, const std::string& name);

// walk-to ends within this horizontal distance of its target. [units]
inline constexpr float kWalkToReach = 1.2f;

}  // namespace wt
