#pragma once
// Marks what a strike of the tool in hand would break or hunt: of the trees (axe), rocks and
// crates (hammer) and tame animals (either tool) within reach in front of an active player, the
// nearest glows softly until it is out of reach, gone or the tool changes. Only the glow of its
// MeshAccent changes, so the game plays the same with or without a picture.
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/scene/Fields.h"

namespace wt {

class MeshAccent;
class PlayerMovementControl;

class StrikeHighlight : public Component {
 public:
  static void describe(Fields& f);

  float reach = 2.6f;      ///< From the player's centre to the target's. [units, > 0]
  float glowRate = 5.f;    ///< Glow change per second. [1/s, > 0]

  void lateUpdate() override;

  // Whether a strike with the tool tagged `tool` ("axe", "hammer") breaks or hunts `target`.
  static bool strikes(std::string_view tool, const SceneObject& target);
  // The tag of the tool a player shows in its hand, or empty.
  static std::string_view toolInHand(const PlayerMovementControl& player);
  // The target that glows now, or null.
  const SceneObject* marked() const { return marked_.get(); }

 private:
  SceneObject* nearestTarget() const;
  MeshAccent& accentOf(SceneObject& target);

  std::vector<PlayerMovementControl*> players_;
  std::vector<SceneObject*> targets_;
  std::vector<Ref<MeshAccent>> glowing_;
  Ref<SceneObject> marked_;
  uint64_t seenVersion_ = ~uint64_t{0};
};

}  // namespace wt
