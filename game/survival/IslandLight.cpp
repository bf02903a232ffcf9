/*
 * Reads the light keys once at start, then in each late update blends the two keys around the
 * clock's day fraction and writes the result to the Sun on the same object. Start rejects keys
 * that are out of order, and the blend depends on that order. Colours and elevation follow the
 * keys alone, while the turn around the vertical axis also depends on whether the clock says it is
 * night.
 */
#include "game/survival/IslandLight.h"

#include <stdexcept>

#include "engine/core/Runtime.h"
#include "engine/render/Sun.h"
#include "engine/scene/Content.h"
#include "game/survival/SurvivalClock.h"
#include "game/survival/TuningFile.h"

namespace wt {

namespace {

glm::vec3 colour(const TuningFile& f, const nlohmann::json& key, const std::string& where, const char* name) {
  const nlohmann::json& v = f.list(key, where, name);
  if (v.size() != 3) f.fail(tuningPath(where, name), "must be a colour [r, g, b]");
  glm::vec3 c;
  for (int i = 0; i < 3; ++i) {
    if (!v[i].is_number() || v[i].get<float>() < 0.f || v[i].get<float>() > 1.f)
      f.fail(tuningPath(where, name), "must be a colour [r, g, b] of values from 0 to 1");
    c[i] = v[i].get<float>();
  }
  return c;
}

}  // namespace

// Nothing blends across midnight: before the first key and after the last, that key holds
// unchanged. Between keys at 0.25 and 0.75, a fraction of 0.375 gives t = 0.25, a quarter of the
// way to the later key. Two keys with the same time make a sudden change.
LightKey lightAt(const std::vector<LightKey>& keys, float fraction) {
  if (keys.empty()) return {};
  if (fraction <= keys.front().at) return keys.front();
  for (size_t i = 1; i < keys.size(); ++i) {
    const LightKey& a = keys[i - 1];
    const LightKey& b = keys[i];
    if (fraction > b.at) continue;
    const float t = b.at > a.at ? (fraction - a.at) / (b.at - a.at) : 1.f;
    LightKey k;
    k.at = fraction;
    k.sun = glm::mix(a.sun, b.sun, t);
    k.ambient = glm::mix(a.ambient, b.ambient, t);
    k.fog = glm::mix(a.fog, b.fog, t);
    k.skyTop = glm::mix(a.skyTop, b.skyTop, t);
    k.skyHorizon = glm::mix(a.skyHorizon, b.skyHorizon, t);
    k.elevation = glm::mix(a.elevation, b.elevation, t);
    return k;
  }
  return keys.back();
}

void IslandLight::describe(Fields& f) { f.field("tuning", &IslandLight::tuning); }

void IslandLight::start() {
  Content* content = runtime().service<Content>();
  if (!content) throw std::runtime_error("no content to read " + tuning + " from");
  const TuningFile f(*content, tuning);
  yaw_ = f.numberOr(f.root(), "", "sunYaw", -360.f, yaw_);
  const nlohmann::json& list = f.list(f.root(), "", "light");
  if (list.empty()) f.fail("light", "must hold at least one key");
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string where = tuningPath("light", i);
    const nlohmann::json& key = list[i];
    LightKey k;
    k.at = f.number(key, where, "at", 0.f);
    if (k.at > 1.f || (!keys_.empty() && k.at < keys_.back().at))
      f.fail(tuningPath(where, "at"), "must be from 0 to 1 and not below the key before");
    k.sun = colour(f, key, where, "sun");
    k.ambient = colour(f, key, where, "ambient");
    k.fog = colour(f, key, where, "fog");
    k.skyTop = colour(f, key, where, "skyTop");
    k.skyHorizon = colour(f, key, where, "skyHorizon");
    k.elevation = f.number(key, where, "elevation", 1.f);
    if (k.elevation > 90.f) f.fail(tuningPath(where, "elevation"), "must be from 1 to 90");
    keys_.push_back(k);
  }
}

void IslandLight::lateUpdate() {
  const SurvivalClock* clock = SurvivalClock::of(*this);
  Sun* sun = object().get<Sun>();
  if (!clock || !sun || keys_.empty()) return;
  const LightKey k = lightAt(keys_, clock->dayFraction());
  sun->color = k.sun;
  sun->ambient = k.ambient;
  sun->fogColor = k.fog;
  sun->skyTop = k.skyTop;
  sun->skyHorizon = k.skyHorizon;
  // The sun crosses from east to west over the day; the moon follows the same arc by night.
  const float f = clock->dayFraction();
  // By night the fraction is shifted by half a day, so the moon moves on smoothly through
  // midnight: 0.9 becomes 0.4 and 0.1 becomes 0.6, which turn the light 18 degrees to either side
  // of yaw_.
  const float travel = clock->isNight() ? (f < 0.5f ? f + 0.5f : f - 0.5f) : f;
  object().setEulerAngles({k.elevation, yaw_ + (travel - 0.5f) * 180.f, 0.f});
}

}  // namespace wt
