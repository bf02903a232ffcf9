#pragma once
// How the front-end screens move on: every screen change a player starts goes through a black
// fade at speed 1; the splash, the loading screen and the intro's skip load their target at
// once. The level and the loading screen are reached by their scene list positions.
#include <string>

#include <glm/glm.hpp>

namespace wt {

class Runtime;

inline constexpr glm::vec4 kScreenFadeColour{0.f, 0.f, 0.f, 1.f};
inline constexpr float kScreenFadeSpeed = 1.f;
inline constexpr int kLoadingScenePosition = 3;  // where the intro's skip leads
inline constexpr int kLevelScenePosition = 4;

// Fades to black, opens `sceneName` and fades back in.
void fadeToScreen(Runtime& runtime, const std::string& sceneName);

}  // namespace wt
