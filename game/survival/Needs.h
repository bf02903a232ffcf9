#pragma once
// The three needs of a survival run and the health they guard, each 0..1 (1 full). Hunger and
// thirst fall all the time, energy falls while swimming and comes back at home; every need at
// zero drains health, and health comes back slowly while none is. Plain state stepped by the
// run once a frame, so the rules can be followed frame by frame in a test.
#include <optional>

#include "game/survival/RunTuning.h"

namespace wt {

enum class NeedDeath { Hunger, Thirst, Exhaustion };

// "Thirst", "Hunger", "Exhaustion": what the end screen says killed the animal.
const char* deathText(NeedDeath cause);

class Needs {
 public:
  // A need within a millionth of empty is empty: per-frame sums land a hair off the exact zero.
  static constexpr double kEmpty = 1e-6;

  explicit Needs(const NeedRates& rates) : rates_(rates) {}

  struct Situation {
    bool swimming = false;
    bool atHome = false;
  };
  // Advances `dt` scaled seconds. Returns the need that took the last of the health, once.
  std::optional<NeedDeath> step(float dt, Situation where);

  void drink() { thirst_ = refill(thirst_, rates_.drink); }
  void eat(float amount) { hunger_ = refill(hunger_, amount); }

  double hunger() const { return hunger_; }
  double thirst() const { return thirst_; }
  double energy() const { return energy_; }
  double health() const { return health_; }
  bool dead() const { return dead_; }

 private:
  static double refill(double value, double amount);

  NeedRates rates_;
  // Doubles: the rules are followed over tens of thousands of frames, and a test predicts the
  // frame a need runs out from the rates alone.
  double hunger_ = 1.0, thirst_ = 1.0, energy_ = 1.0, health_ = 1.0;
  bool dead_ = false;
};

}  // namespace wt
