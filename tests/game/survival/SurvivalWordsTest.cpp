// Filling the marks of a survival text: each mark once, wherever the language put it, and a value
// that holds a mark of its own (a goal's text from content) left as it is.
#include <gtest/gtest.h>

#include "game/survival/SurvivalWords.h"

namespace wt {
namespace {

TEST(SurvivalWords, FillMarksReplacesEachMarkOnceAndKeepsTheRest) {
  struct Case {
    const char* pattern;
    const char* expected;
  };
  const Case cases[] = {
      {"{place}.  {score} puntos", "2.  {n} puntos"},  // a value's own mark is not filled again
      {"{score} / {place}", "{n} / 2"},                 // marks in another order
      {"{place}{place}", "22"},
      {"{unknown} {place}", "{unknown} 2"},
      {"open {place", "open {place"},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fillMarks(c.pattern, {{"place", "2"}, {"score", "{n}"}}), c.expected) << c.pattern;
}

}  // namespace
}  // namespace wt
