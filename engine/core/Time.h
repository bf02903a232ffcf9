#pragma once
// Frame time as components see it. Scaled values follow the global time scale (0 pauses).
#include <cstdint>

namespace wt {

struct Time {
  float timeScale = 1.f;          // global; 0 pauses every scaled clock
  float deltaTime = 0.f;          // scaled duration of this frame, seconds
  float unscaledDeltaTime = 0.f;  // real duration of this frame, seconds
  double scaledTime = 0.0;        // scaled seconds since start
  double unscaledTime = 0.0;      // real seconds since start
  double sceneLoadedAt = 0.0;     // scaledTime when the current scene was loaded
  uint64_t frameCount = 0;

  // Scaled seconds since the current scene was loaded.
  double timeSinceSceneLoad() const { return scaledTime - sceneLoadedAt; }
};

}  // namespace wt
