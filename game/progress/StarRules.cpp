/*
 * Turns a story's JSON rule into a checked StarRule and grades a won run with it. loadStarRule
 * builds the path and hands the JSON to parseStarRule, which reads the two bounds of the chosen
 * measure and leaves the other pair at zero. starsFor relies on the order checked there, because
 * it tests the three-star bound first.
 */
#include "game/progress/StarRules.h"

#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/scene/Content.h"

namespace wt {

namespace {

float bound(const nlohmann::json& rule, const char* name) {
  const auto it = rule.find(name);
  if (it == rule.end() || !it->is_number()) throw std::runtime_error(std::string("\"") + name + "\" must be a number");
  const float value = it->get<float>();
  // Zero is accepted. NaN is turned away here because it would make the later order checks compare
  // false and slip through them.
  if (!std::isfinite(value) || value < 0.f) throw std::runtime_error(std::string("\"") + name + "\" must not be negative");
  return value;
}

}  // namespace

std::string starRulePath(int storyIndex) { return "records/story" + std::to_string(storyIndex + 1) + ".json"; }

StarRule parseStarRule(const nlohmann::json& rule) {
  if (!rule.is_object()) throw std::runtime_error("expected an object");
  const auto measure = rule.find("measure");
  if (measure == rule.end() || !measure->is_string())
    throw std::runtime_error("\"measure\" must be \"time taken\" or \"time left\"");
  StarRule r;
  if (*measure == "time taken") {
    r.measure = StarRule::Measure::TimeTaken;
    r.par = bound(rule, "par");
    r.twoStarsWithin = bound(rule, "twoStarsWithin");
    // Equal bounds pass: with both at 60 the two-star band is empty, and a run drops straight from
    // three stars to one.
    if (r.twoStarsWithin < r.par) throw std::runtime_error("\"twoStarsWithin\" is under \"par\"");
  } else if (*measure == "time left") {
    r.measure = StarRule::Measure::TimeLeft;
    r.threeStarsFrom = bound(rule, "threeStarsFrom");
    r.twoStarsFrom = bound(rule, "twoStarsFrom");
    if (r.twoStarsFrom > r.threeStarsFrom) throw std::runtime_error("\"twoStarsFrom\" is over \"threeStarsFrom\"");
  } else {
    throw std::runtime_error("\"measure\" must be \"time taken\" or \"time left\"");
  }
  return r;
}

StarRule loadStarRule(Content& content, int storyIndex) {
  const std::string path = starRulePath(storyIndex);
  try {
    return parseStarRule(*content.json(path));
  } catch (const std::exception& e) {
    // A search from position 0 can match only at the very start, so this is a prefix test.
    const std::string what = e.what();
    // Content's own errors already name the file.
    throw std::runtime_error(what.rfind(path, 0) == 0 ? what : path + ": " + what);
  }
}

int starsFor(const StarRule& rule, float secondsTaken, float timeLeft) {
  if (rule.measure == StarRule::Measure::TimeLeft) {
    // With bounds 90 and 40, 90 seconds left gives 3, 89 gives 2, 40 gives 2 and 39 gives 1.
    if (timeLeft >= rule.threeStarsFrom) return 3;
    return timeLeft >= rule.twoStarsFrom ? 2 : 1;
  }
  if (secondsTaken <= rule.par) return 3;
  return secondsTaken <= rule.twoStarsWithin ? 2 : 1;
}

}  // namespace wt
