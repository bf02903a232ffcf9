#pragma once
// How a won story earns one to three stars, read from its content file records/storyN.json.
// Timed stories count the countdown left when the story is won:
//   {"measure": "time left", "threeStarsFrom": 90, "twoStarsFrom": 40}
// the others the seconds taken against the story's par:
//   {"measure": "time taken", "par": 60, "twoStarsWithin": 100}
// Every bound is inclusive: exactly the par still earns three stars.
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace wt {

class Content;

struct StarRule {
  enum class Measure { TimeTaken, TimeLeft };
  Measure measure = Measure::TimeTaken;
  float par = 0.f;             // time taken: three stars at or under it
  float twoStarsWithin = 0.f;  // time taken: two stars at or under it
  float threeStarsFrom = 0.f;  // time left: three stars from it up
  float twoStarsFrom = 0.f;    // time left: two stars from it up
};

// "records/story4.json" for story index 3.
std::string starRulePath(int storyIndex);

// Throws std::runtime_error saying what is wrong with `rule` (a missing or negative bound, or
// bounds in the wrong order), so a broken file never hands out stars by accident.
StarRule parseStarRule(const nlohmann::json& rule);

// The story's rule from its content file; the error names the file.
StarRule loadStarRule(Content& content, int storyIndex);

// 1 to 3: a won story always earns at least one star.
int starsFor(const StarRule& rule, float secondsTaken, float timeLeft);

}  // namespace wt
