#pragma once
// A tree, rock or wooden crate (its tag says which): the right tool breaks it into its broken
// version and counts it for the level, a crate may drop a reward, the wrong tool shows a message.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Fields.h"
#include "engine/scene/TemplateRef.h"

namespace wt {

class Destructible : public Component {
 public:
  static void describe(Fields& f);

  TemplateRef destroyedVersion;
  std::vector<TemplateRef> Reward;  // what a crate may drop; at least one entry on every crate
  ClipRef CrushImpact;
  std::string BreakEffect;  // effects/<name>.json, started where it breaks; none when empty

  static constexpr float kRemoveAfter = 5.f;   // seconds the pieces stay
  static constexpr float kRewardRise = 0.5f;   // a dropped reward appears this far above the crate

  void onCollisionBegin(SceneObject& other) override;
  void DestroyAndInstantiate();
  void CrushImpactClip();

 private:
  void showMessage(const char* text);
};

}  // namespace wt
