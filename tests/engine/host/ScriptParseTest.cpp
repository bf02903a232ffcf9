// Whole-number arguments of automation scripts: only counts that convert to an integer exactly.
#include <gtest/gtest.h>

#include "engine/host/Script.h"

namespace wt {
namespace {

// Feeds one frames command at a time to the script parser and checks which counts it accepts. The
// limit is 2^24 = 16777216, past which a float skips whole numbers: 16777217 would round to
// 16777216.
TEST(ScriptParseTest, FrameCountsMustBeWholeNumbersInRange) {
  struct Case {
    const char* line;
    bool accepted;
  };
  const Case cases[] = {
      {"frames 0", true}, {"frames 60", true}, {"frames 16777216", true}, {"frames 1e3", true},
      {"frames 1e30", false}, {"frames 3e38", false}, {"frames 16777218", false}, {"frames -1", false},
      {"frames 2.5", false}, {"frames inf", false},
  };
  for (const Case& c : cases) {
    const ScriptParseResult r = parseScript(std::string(c.line) + "\nquit\n");
    EXPECT_EQ(r.error.empty(), c.accepted) << c.line << ": " << r.error;
    if (!c.accepted) {
      EXPECT_NE(r.error.find("line 1: "), std::string::npos) << c.line << ": " << r.error;
    }
  }
}

}  // namespace
}  // namespace wt
