#pragma once
// Keeps the chase camera's view of its target clear: scenery with a MeshAccent that stands in
// the line of sight (or right at the lens) thins out, what the lens is inside of goes
// altogether, and both come back when the view moves on.
// Lives on the camera's object next to its FollowCamera; changes nothing but how things show.
// It also tells the camera how far ahead the target stands, so that grass and flowers on the
// way to it sink away in the renderer (too many copies to visit here).
#include <vector>

#include "engine/scene/Fields.h"

namespace wt {

class MeshAccent;

class SightLineFade : public Component {
 public:
  static void describe(Fields& f);

  float thinnedOpacity = 0.3f;  ///< What is left of a thing in the way. [0, 1]
  float fadeRate = 4.f;         ///< Opacity change per second. [1/s, > 0]
  float clearNearTarget = 0.8f; ///< This much of the sight line before the target is left alone. [units]
  float nearLens = 1.2f;        ///< Anything closer to the camera than this is in the way. [units]

  void lateUpdate() override;

  // Distance from p to the segment a..b.
  static float distanceToSegment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b);

 private:
  std::vector<MeshAccent*> accents_;
  uint64_t seenVersion_ = ~uint64_t{0};
};

}  // namespace wt
