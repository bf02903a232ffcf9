/*
 * Measures the frame rate and moves the quality level to suit it. update() feeds each frame into a
 * running mean, while the AdaptQuality sequence wakes once an interval, compares that mean with
 * the two thresholds and then clears it for the next interval. Two counters decide when to finish:
 * stability for intervals in the band, flickering for changes of direction.
 */
#include "game/settings/QualityAdaption.h"

#include <charconv>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/render/QualityLevels.h"

namespace wt {

namespace {

// A float in its shortest round-trip text form ("30", "29.5", "NaN").
std::string floatText(float v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  // to_chars writes no terminating zero, so the end of the text is taken from res.ptr.
  return std::string(buf, res.ptr);
}

}  // namespace

void QualityAdaption::describe(Fields& f) {
  f.field("numberOfDataPoints", &QualityAdaption::numberOfDataPoints)
      .field("currentAverageFps", &QualityAdaption::currentAverageFps)
      .field("TimeIntervalToAdaptQualitySettings", &QualityAdaption::TimeIntervalToAdaptQualitySettings)
      .field("LowerFPSThreshold", &QualityAdaption::LowerFPSThreshold)
      .field("UpperFPSThreshold", &QualityAdaption::UpperFPSThreshold)
      .field("stability", &QualityAdaption::stability)
      .field("lastMovementWasDown", &QualityAdaption::lastMovementWasDown)
      .field("flickering", &QualityAdaption::flickering);
}

float QualityAdaption::UpdateCumulativeAverageFPS(float newFPS) {
  ++numberOfDataPoints;
  // Updates the mean without keeping the samples: 30 then 40 gives 30 + (40 - 30) / 2 = 35. The
  // count must be raised first, or the first sample would divide by zero.
  currentAverageFps += (newFPS - currentAverageFps) / static_cast<float>(numberOfDataPoints);
  return currentAverageFps;
}

void QualityAdaption::start() { Component::start(AdaptQuality()); }

void QualityAdaption::update() {
  // Game time: a paused frame gives an infinite sample and, after it, a mean that is not a
  // number, which then counts as in the band.
  UpdateCumulativeAverageFPS(1.f / time().deltaTime);
}

void QualityAdaption::devLog(const std::string& text) {
  if (runtime().developmentBuild) log().info(text);
}

std::string QualityAdaption::activeLevelName() const {
  const QualityLevels& q = *runtime().service<QualityLevels>();
  return q.level(q.active()).name;
}

Sequence QualityAdaption::AdaptQuality() {
  while (true) {
    co_await wait(TimeIntervalToAdaptQualitySettings);
    QualityLevels* quality = runtime().service<QualityLevels>();
    devLog("Current Average Framerate is: " + floatText(currentAverageFps));
    if (currentAverageFps < LowerFPSThreshold) {
      quality->stepDown(false);
      --stability;
      // Counts a reversal, not a step. As lastMovementWasDown begins as false, a first step down
      // already counts as one, so down then up reaches 2 and stops the adaptation, while up then
      // down reaches only 1.
      if (!lastMovementWasDown) ++flickering;
      lastMovementWasDown = true;
      devLog("Reducing Quality Level, now " + activeLevelName());
      if (flickering > 1) {
        devLog("Flickering detected, staying at " + activeLevelName() + " to stabilise.");
        runtime().destroyComponent(this);
      }
    } else if (currentAverageFps > UpperFPSThreshold) {
      quality->stepUp(false);
      --stability;
      if (lastMovementWasDown) ++flickering;
      lastMovementWasDown = false;
      devLog("Increasing Quality Level, now " + activeLevelName());
    } else {
      ++stability;
    }
    // From zero, four intervals in the band are needed, 40 seconds at the default interval. Each
    // step down or up takes one away, so an adapted level needs more of them.
    if (stability > 3) {
      devLog("Framerate is stable now, removing automatic adaptation.");
      runtime().destroyComponent(this);
    }
    // Cleared together so that the next decision rests only on frames drawn at the level now in
    // use.
    numberOfDataPoints = 0;
    currentAverageFps = 0.f;
  }
}

}  // namespace wt
