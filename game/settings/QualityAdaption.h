#pragma once
// Steps the renderer's quality level down when the game runs too slowly and up when it runs
// fast enough, once an interval, until the frame rate settles in the band or the level starts
// to swing; then it removes itself.
#include "engine/scene/Fields.h"

namespace wt {

class QualityAdaption : public Component {
 public:
  static void describe(Fields& f);

  int numberOfDataPoints = 0;
  float currentAverageFps = 0.f;
  float TimeIntervalToAdaptQualitySettings = 10.f;
  float LowerFPSThreshold = 25.f;
  float UpperFPSThreshold = 40.f;
  int stability = 0;
  bool lastMovementWasDown = false;
  int flickering = 0;

  // Adds one sample to the running mean and returns the new mean.
  float UpdateCumulativeAverageFPS(float newFPS);

  void start() override;
  void update() override;

 private:
  Sequence AdaptQuality();
  void devLog(const std::string& text);
  std::string activeLevelName() const;
};

}  // namespace wt
