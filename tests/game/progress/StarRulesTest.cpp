// Stars for a won story: the bounds of each rule, broken rule files, and the ten stories' files.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/scene/Content.h"
#include "game/level/StorySetups.h"
#include "game/progress/StarRules.h"

namespace wt {
namespace {

using nlohmann::json;

TEST(StarRulesTest, StarsChangeExactlyAtTheBounds) {
  const StarRule taken = parseStarRule(json::parse(R"({"measure": "time taken", "par": 60, "twoStarsWithin": 100})"));
  const StarRule left = parseStarRule(json::parse(R"({"measure": "time left", "threeStarsFrom": 90, "twoStarsFrom": 40})"));
  struct Case {
    const StarRule* rule;
    float seconds, timeLeft;
    int stars;
  };
  for (const Case& c : {
           Case{&taken, 0.f, 0.f, 3},        // an instant win
           Case{&taken, 60.f, 0.f, 3},       // exactly the par
           Case{&taken, 60.01f, 0.f, 2},     // just over it
           Case{&taken, 100.f, 0.f, 2},      // exactly the two-star bound
           Case{&taken, 100.01f, 0.f, 1},
           Case{&taken, 1e6f, 0.f, 1},       // a win is never worth less than one star
           Case{&taken, 30.f, 500.f, 3},     // time left means nothing to an untimed story
           Case{&left, 500.f, 90.f, 3},      // exactly the three-star bound; time taken means nothing
           Case{&left, 0.f, 89.99f, 2},
           Case{&left, 0.f, 40.f, 2},
           Case{&left, 0.f, 39.99f, 1},
           Case{&left, 0.f, 0.f, 1},         // won on the last frame of the countdown
           Case{&left, 0.f, -0.015f, 1},     // the countdown's last step went below zero
       }) {
    SCOPED_TRACE(testing::Message() << c.seconds << " s taken, " << c.timeLeft << " s left");
    EXPECT_EQ(starsFor(*c.rule, c.seconds, c.timeLeft), c.stars);
  }
}

TEST(StarRulesTest, BrokenRulesAreRejectedWithWhatIsWrong) {
  struct Case {
    const char* rule;
    const char* problem;
  };
  for (const Case& c : {
           Case{R"([])", "expected an object"},
           Case{R"({"par": 60, "twoStarsWithin": 90})", "\"measure\""},
           Case{R"({"measure": "stars", "par": 60})", "\"measure\""},
           Case{R"({"measure": "time taken", "twoStarsWithin": 90})", "\"par\" must be a number"},
           Case{R"({"measure": "time taken", "par": "60", "twoStarsWithin": 90})", "\"par\" must be a number"},
           Case{R"({"measure": "time taken", "par": -1, "twoStarsWithin": 90})", "\"par\" must not be negative"},
           Case{R"({"measure": "time taken", "par": 90, "twoStarsWithin": 60})", "\"twoStarsWithin\" is under \"par\""},
           Case{R"({"measure": "time left", "threeStarsFrom": 40, "twoStarsFrom": 90})", "\"twoStarsFrom\" is over"},
           Case{R"({"measure": "time left", "threeStarsFrom": 90})", "\"twoStarsFrom\" must be a number"},
       }) {
    SCOPED_TRACE(c.rule);
    try {
      parseStarRule(json::parse(c.rule));
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
    }
  }
}

// A timed story is measured by its countdown, the others by their time against a par; a rule
// of the other kind would hand every timed win three stars or one.
TEST(StarRulesTest, EveryStoryHasARuleOfItsKind) {
  Content content(Content::defaultRoots());
  for (int i = 0; i < static_cast<int>(kStories.size()); ++i) {
    SCOPED_TRACE(starRulePath(i));
    const StarRule rule = loadStarRule(content, i);
    EXPECT_EQ(rule.measure == StarRule::Measure::TimeLeft, kStories[static_cast<size_t>(i)].timed);
  }
}

TEST(StarRulesTest, AMissingRuleFileIsNamedInTheError) {
  Content content(Content::defaultRoots());
  try {
    loadStarRule(content, 10);
    ADD_FAILURE() << "story 11 has a rule";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()).rfind("records/story11.json", 0), 0u) << e.what();
  }
}

}  // namespace
}  // namespace wt
