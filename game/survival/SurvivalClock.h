#pragma once
// The island's time of day in the survival mode. The run starts on day 1 at the morning hour of
// content/survival/day.json and the clock follows scaled time, so a pause stops the sun too.
// One per survival scene, on the scene object named "SurvivalClock"; SurvivalClock::of finds it.
#include <string>

#include "engine/scene/Fields.h"

namespace wt {

class SurvivalClock : public Component {
 public:
  static constexpr const char* kObjectName = "SurvivalClock";
  static void describe(Fields& f);

  std::string tuning = "survival/day.json";  // content path of the day's tuning

  // The clock of the loaded scene, found by its object's name (a hash probe, cheap every
  // frame); null where there is none (the stories).
  static SurvivalClock* of(const Component& from);

  int day() const;                                     ///< 1-based
  float dayFraction() const;                           ///< 0 midnight, 0.25 sunrise, 0.5 noon, 0.75 dusk
  bool isNight() const;                                ///< from dusk to the next sunrise
  float dayLengthSeconds() const { return dayLength_; }  ///< scaled seconds from midnight to midnight
  // Fraction of the day at which the night begins and ends.
  float duskFraction() const { return dusk_; }
  float sunriseFraction() const { return sunrise_; }
  // Midnights lived through: what the score counts as days survived, so that it always matches
  // the day the HUD shows (day 2 means one day survived).
  int daysSurvived() const;
  // Scaled seconds until the coming dusk (0 while it is night).
  float secondsToDusk() const;
  double runSeconds() const { return elapsed_; }

  void onCreate() override;
  void update() override;
  void dumpState(nlohmann::json& out) const override;

 private:
  double clockDays() const { return startFraction_ + elapsed_ / dayLength_; }

  float dayLength_ = 240.f;
  float startFraction_ = 0.3f;
  float sunrise_ = 0.25f;
  float dusk_ = 0.75f;
  double elapsed_ = 0.0;  // scaled seconds since the run began
};

}  // namespace wt
