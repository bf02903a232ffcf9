/*
 * Steps the needs first, then lets the number of empty ones decide whether health rises or falls,
 * so a need that runs out costs health in the same step. Emptiness is tested with ==, which works
 * because drain turns tiny and negative results into exactly 0.
 */
#include "game/survival/Needs.h"

#include <algorithm>

#include "game/survival/SurvivalWords.h"

namespace wt {

namespace {

double drain(double value, double amount) {
  const double v = value - amount;
  return v <= Needs::kEmpty ? 0.0 : v;
}

}  // namespace

const char* deathText(NeedDeath cause) {
  switch (cause) {
    case NeedDeath::Hunger: return survival_words::kHunger;
    case NeedDeath::Thirst: return survival_words::kThirst;
    case NeedDeath::Exhaustion: return survival_words::kExhaustion;
  }
  return survival_words::kHunger;
}

double Needs::refill(double value, double amount) { return std::min(1.0, value + amount); }

std::optional<NeedDeath> Needs::step(float dt, Situation where) {
  if (dead_ || dt <= 0.f) return std::nullopt;
  const double s = dt;
  hunger_ = drain(hunger_, rates_.hungerPerSecond * s);
  thirst_ = drain(thirst_, rates_.thirstPerSecond * s);
  // Swimming is asked first, so water inside the home area still costs energy.
  if (where.swimming) {
    energy_ = drain(energy_, rates_.swimEnergyPerSecond * s);
  } else if (where.atHome) {
    energy_ = refill(energy_, rates_.restEnergyPerSecond * s);
  }

  const int empty = (hunger_ == 0.0) + (thirst_ == 0.0) + (energy_ == 0.0);
  if (empty == 0) {
    health_ = refill(health_, rates_.healthRegainPerSecond * s);
    return std::nullopt;
  }
  // Empty needs add up: at a rate of 0.02, two needs at zero take 0.04 of health a second.
  health_ = drain(health_, rates_.healthPerEmptyNeedPerSecond * empty * s);
  if (health_ > 0.0) return std::nullopt;
  // Later steps now return at the top, so the cause is reported once and the values stop falling.
  dead_ = true;
  // The need that ran out first takes the blame; thirst is the quickest to, then hunger.
  if (thirst_ == 0.0) return NeedDeath::Thirst;
  if (hunger_ == 0.0) return NeedDeath::Hunger;
  return NeedDeath::Exhaustion;
}

}  // namespace wt
