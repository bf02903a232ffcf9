/*
 * Builds the rules of a run from its JSON file in one pass: needs and meals, places, score
 * weights, then goals. Values are checked as they are read, and a failed check ends the read with
 * the path of the key, so the caller gets a complete set or none. The lookups on those rules, an
 * animal's meal and whether a point lies in a place, are here too.
 */
#include "game/survival/RunTuning.h"

#include "game/survival/TuningFile.h"

namespace wt {

float NeedRates::mealOf(const std::string& animal) const {
  for (const Meal& m : meals) {
    if (m.animal == animal) return m.hunger;
  }
  // An animal without an entry restores no hunger; that is not an error.
  return 0.f;
}

bool Place::contains(const glm::vec3& p) const {
  const glm::vec2 d = glm::vec2(p.x, p.z) - center;
  // Comparing squares avoids a square root, and the edge counts as inside: with radius 5, a point
  // 3 and 4 units off gives 25 <= 25. Height is ignored.
  return glm::dot(d, d) <= radius * radius;
}

namespace {

Place readPlace(const TuningFile& f, const char* key) {
  const nlohmann::json& o = f.object(f.root(), "", key);
  Place p;
  // Using [] with a missing key on a const json object is undefined, so an absent center is passed
  // on as a null value together with its path.
  p.center = f.groundPoint(o.contains("center") ? o["center"] : nlohmann::json(), tuningPath(key, "center"));
  p.radius = f.number(o, key, "radius", 0.1f);
  return p;
}

float fraction(const TuningFile& f, const nlohmann::json& in, const std::string& where, const char* key) {
  const float v = f.number(in, where, key, 0.f);
  if (v > 1.f) f.fail(tuningPath(where, key), "must be from 0 to 1");
  return v;
}

}  // namespace

RunTuning RunTuning::read(Content& content, const std::string& path) {
  const TuningFile f(content, path);
  RunTuning t;
  const nlohmann::json& needs = f.object(f.root(), "", "needs");
  NeedRates& n = t.needs;
  n.hungerPerSecond = f.number(needs, "needs", "hungerPerSecond", 0.f);
  n.thirstPerSecond = f.number(needs, "needs", "thirstPerSecond", 0.f);
  n.swimEnergyPerSecond = f.number(needs, "needs", "swimEnergyPerSecond", 0.f);
  n.restEnergyPerSecond = f.number(needs, "needs", "restEnergyPerSecond", 0.f);
  n.healthPerEmptyNeedPerSecond = f.number(needs, "needs", "healthPerEmptyNeedPerSecond", 0.f);
  n.healthRegainPerSecond = f.number(needs, "needs", "healthRegainPerSecond", 0.f);
  n.drink = fraction(f, needs, "needs", "drink");
  const nlohmann::json& meals = f.object(needs, "needs", "meal");
  for (const auto& [animal, value] : meals.items()) {
    n.meals.push_back({animal, fraction(f, meals, "needs.meal", animal.c_str())});
  }

  t.home = readPlace(f, "home");
  t.boat = readPlace(f, "boat");
  t.shoreReach = f.number(f.root(), "", "shoreReach", 0.f);
  const nlohmann::json& score = f.object(f.root(), "", "score");
  t.scorePerDay = f.count(score, "score", "perDay");
  t.scorePerGoal = f.count(score, "score", "perGoal");

  const nlohmann::json& goals = f.list(f.root(), "", "goals");
  // Goals::current takes its index modulo the list size, so an empty list would divide by zero.
  if (goals.empty()) f.fail("goals", "must hold at least one goal");
  for (size_t i = 0; i < goals.size(); ++i) {
    const std::string where = tuningPath("goals", i);
    const nlohmann::json& g = goals[i];
    GoalRule rule;
    rule.text = f.text(g, where, "text");
    const std::string kind = f.text(g, where, "kind");
    if (kind == "hunt") {
      rule.kind = GoalRule::Kind::Hunt;
      rule.animal = f.text(g, where, "animal");
    } else if (kind == "wood") {
      rule.kind = GoalRule::Kind::Wood;
    } else if (kind == "boat") {
      rule.kind = GoalRule::Kind::Boat;
    } else {
      f.fail(tuningPath(where, "kind"), "must be \"hunt\", \"wood\" or \"boat\"");
    }
    rule.count = f.count(g, where, "count");
    if (rule.count < 1) f.fail(tuningPath(where, "count"), "must be at least 1");
    // Optional: without it byDusk stays false and the goal remains open through dusk. A value
    // other than "dusk" is an error and is not ignored.
    if (g.contains("by")) {
      if (f.text(g, where, "by") != "dusk") f.fail(tuningPath(where, "by"), "must be \"dusk\"");
      rule.byDusk = true;
    }
    t.goals.push_back(std::move(rule));
  }
  return t;
}

}  // namespace wt
