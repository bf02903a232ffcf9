#pragma once
// The goals of a survival run, taken in turn from the run's content list: one is open at a
// time; meeting it scores and opens the next, and a goal due by dusk that is still open when
// dusk comes is missed and replaced. Plain state the run feeds with what happens.
#include <string>
#include <vector>

#include "game/survival/RunTuning.h"

namespace wt {

class Goals {
 public:
  explicit Goals(std::vector<GoalRule> rules) : rules_(std::move(rules)) {}

  const GoalRule& current() const { return rules_[index_ % rules_.size()]; }
  int progress() const { return progress_; }
  int met() const { return met_; }
  // Goes up whenever the open goal or its progress changes: the HUD rewrites its line then only.
  int revision() const { return revision_; }
  // "Hunt 3 goats before dusk  1 / 3", in English
  std::string line() const;

  // Each returns true when that met the open goal.
  bool onHunt(const std::string& animal);
  // Wood counts once it is brought home: what is carried is dropped off on arrival.
  bool onWood() { ++carriedWood_; return false; }
  bool onPlace(bool atHome, bool atBoat);
  // Dusk came: an open goal due by dusk is missed.
  void onDusk();

 private:
  bool advance(int by);
  void next();

  std::vector<GoalRule> rules_;
  size_t index_ = 0;
  int progress_ = 0;
  int carriedWood_ = 0;
  int met_ = 0;
  int revision_ = 0;
};

}  // namespace wt
