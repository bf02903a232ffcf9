/*
 * Moves a run through its goals: an event that fits the open goal goes to advance, which adds
 * progress and calls next once the count is reached. Dusk can also call next, but leaves the met
 * count alone. The index keeps growing and current wraps it, so the list repeats.
 */
#include "game/survival/Goals.h"

#include "game/survival/SurvivalWords.h"

namespace wt {

std::string Goals::line() const {
  const GoalRule& g = current();
  return fillMarks(survival_words::kGoalLine, {{"goal", g.text}, {"n", std::to_string(progress_)}, {"count", std::to_string(g.count)}});
}

bool Goals::advance(int by) {
  progress_ += by;
  ++revision_;
  // Progress beyond the count is dropped: 5 wood brought to a goal of 3 meets it, and the next
  // goal opens at 0.
  if (progress_ < current().count) return false;
  ++met_;
  next();
  return true;
}

void Goals::next() {
  ++index_;
  ++revision_;
  progress_ = 0;
  // Wood gathered for an earlier goal does not count towards a later one.
  carriedWood_ = 0;
}

bool Goals::onHunt(const std::string& animal) {
  const GoalRule& g = current();
  if (g.kind != GoalRule::Kind::Hunt || g.animal != animal) return false;
  return advance(1);
}

bool Goals::onPlace(bool atHome, bool atBoat) {
  const GoalRule& g = current();
  if (g.kind == GoalRule::Kind::Boat && atBoat) return advance(1);
  if (g.kind == GoalRule::Kind::Wood && atHome && carriedWood_ > 0) {
    const int brought = carriedWood_;
    // Without this reset the same wood would count again on the next arrival.
    carriedWood_ = 0;
    return advance(brought);
  }
  return false;
}

void Goals::onDusk() {
  if (current().byDusk) next();
}

}  // namespace wt
