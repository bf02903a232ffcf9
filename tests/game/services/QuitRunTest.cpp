#include <gtest/gtest.h>

#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace wt {
namespace {

// The whole program: the back key on the main menu asks, and yes ends the run at once.
TEST(QuitConfirmation, YesEndsTheRun) {
  test::TempDir dir;
  const auto script = dir.write("quit.txt",
                                "until-scene Menu 20\n"
                                "frames 2\n"
                                "key back\n"
                                "frames 2\n"
                                "click QuitYesButton\n"
                                "wait 30\n");
  const std::string trace = (dir / "trace.jsonl").string();
  const auto run = test::runProgram({"--headless", "--data-dir", (dir / "data").string(), "--script", script.string(),
                                     "--trace", trace, "--seconds", "60"});
  ASSERT_FALSE(run.crashed) << run.err;
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const auto lines = test::readTrace(trace);
  EXPECT_TRUE(test::traceEvents(lines, "script-error").empty());
  const auto clicks = test::traceEvents(lines, "click");
  ASSERT_FALSE(clicks.empty());
  EXPECT_EQ(clicks.back()["object"], "QuitYesButton");
  const auto quits = test::traceEvents(lines, "quit");
  ASSERT_EQ(quits.size(), 1u);
  // Ended by the button, long before the script's last wait would have.
  EXPECT_LT(quits[0]["t"].get<double>(), clicks.back()["t"].get<double>() + 1.0);
}

}  // namespace
}  // namespace wt
