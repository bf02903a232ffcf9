/*
 * Turns summed scaled frame time into the day number, the hour and the state of night or day.
 * onCreate replaces the default hours with those of the tuning file, and update then adds each
 * frame to elapsed_. The day and hour queries keep no result of their own: they work it out afresh
 * from clockDays(), so they agree within a frame.
 */
#include "game/survival/SurvivalClock.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/scene/Content.h"

namespace wt {

void SurvivalClock::describe(Fields& f) { f.field("tuning", &SurvivalClock::tuning); }

SurvivalClock* SurvivalClock::of(const Component& from) {
  SceneObject* o = from.find(kObjectName);
  return o ? o->get<SurvivalClock>() : nullptr;
}

void SurvivalClock::onCreate() {
  Content* content = runtime().service<Content>();
  if (!content) throw std::runtime_error("no content to read " + tuning + " from");
  const auto root = content->json(tuning);  // names the file when missing or unreadable
  auto fail = [&](const char* key, const std::string& what) {
    throw std::runtime_error(tuning + ": " + key + " " + what);
  };
  // Reads one key; min is allowed and `below` is not, so a startFraction of 1, which would open
  // the run on day 2, is refused. fail throws, so `it` is valid past the first check.
  auto number = [&](const char* key, float min, float below) {
    const auto it = root->is_object() ? root->find(key) : root->end();
    if (it == root->end() || !it->is_number()) fail(key, "must be a number");
    const double v = it->get<double>();
    if (!std::isfinite(v) || v < min || v >= below)
      fail(key, "must be from " + std::to_string(min) + " to under " + std::to_string(below));
    return static_cast<float>(v);
  };
  dayLength_ = number("dayLengthSeconds", 10.f, 1e6f);
  startFraction_ = number("startFraction", 0.f, 1.f);
  sunrise_ = number("sunriseFraction", 0.f, 1.f);
  dusk_ = number("duskFraction", 0.f, 1.f);
  // With sunrise at or after dusk, isNight would hold at every hour.
  if (!(sunrise_ < dusk_)) fail("duskFraction", "must come after sunriseFraction");
}

void SurvivalClock::update() { elapsed_ += time().deltaTime; }

// With 240 s days and a start at 0.3, 180 s make 1.05 days: floor gives 1, so it is day 2 at
// fraction 0.05.
int SurvivalClock::day() const { return 1 + static_cast<int>(std::floor(clockDays())); }

float SurvivalClock::dayFraction() const {
  const double days = clockDays();
  return static_cast<float>(days - std::floor(days));
}

bool SurvivalClock::isNight() const {
  const float f = dayFraction();
  return f < sunrise_ || f >= dusk_;
}

int SurvivalClock::daysSurvived() const { return day() - 1; }

float SurvivalClock::secondsToDusk() const {
  const float f = dayFraction();
  if (f < sunrise_ || f >= dusk_) return 0.f;
  // At fraction 0.3 with dusk at 0.75 and 240 s days, 0.45 * 240 = 108 s remain.
  return (dusk_ - f) * dayLength_;
}

void SurvivalClock::dumpState(nlohmann::json& out) const {
  out["day"] = day();
  out["dayFraction"] = dayFraction();
  out["night"] = isNight();
}

}  // namespace wt
