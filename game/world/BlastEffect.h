#pragma once
// A short-lived visual effect (the landmine's explosion): its object swells to a peak and
// shrinks away over its lifetime, then removes itself.
#include "engine/scene/Fields.h"

namespace wt {

class BlastEffect : public Component {
 public:
  static void describe(Fields& f);

  float lifetime = 1.4f;    ///< [scaled seconds, > 0]
  float startScale = 0.3f;  ///< uniform scale at the start
  float peakScale = 2.5f;   ///< reached after a third of the lifetime

  void start() override;
  void update() override;

 private:
  float age_ = 0.f;
};

}  // namespace wt
