#pragma once
// A small follow camera for a camera placed in a scene: turns towards its target, follows it
// when it falls far behind, and rises to a minimum height.
#include "engine/scene/Fields.h"

namespace wt {

class CameraScript : public Component {
 public:
  static void describe(Fields& f);

  Ref<SceneObject> Target;
  float Distance = 0.f;

  void lateUpdate() override;

  static constexpr float kNearRange = 10.f;
  static constexpr float kFarRange = 15.f;
  static constexpr float kFollowSpeed = 3.f;   // units per scaled second
  static constexpr float kMinimumHeight = 10.f;
  static constexpr float kRiseStep = 0.03f;    // units per update, whatever the frame time
};

}  // namespace wt
