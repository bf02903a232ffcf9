#pragma once
// The landmine's explosion: starts its particle effect (flash, fire, sparks, smoke, debris,
// scorch mark, camera shake) where it is spawned, and removes its object when the effect has
// had its time, so the scene keeps an "Explosion" object for as long as the blast lasts.
#include <string>

#include "engine/scene/Fields.h"

namespace wt {

class BlastEffect : public Component {
 public:
  static void describe(Fields& f);

  std::string effect = "Explosion";  ///< effects/<effect>.json
  float lifetime = 1.4f;             ///< [scaled seconds, > 0] until the object goes

  void start() override;
  void update() override;

 private:
  float age_ = 0.f;
};

}  // namespace wt
