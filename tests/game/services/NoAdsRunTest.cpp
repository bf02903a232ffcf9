#include <gtest/gtest.h>

#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace wt {
namespace {

// The whole program, with and without --no-ads: the start scene's manager starts the ads
// layer; switched off, every load finds nothing and nothing is shown.
TEST(AdsRun, NoAdsFlagFillsNothing) {
  for (bool noAds : {false, true}) {
    SCOPED_TRACE(noAds ? "--no-ads" : "ads on");
    test::TempDir dir;
    const std::string trace = (dir / "trace.jsonl").string();
    std::vector<std::string> args = {"--headless", "--data-dir", (dir / "data").string(), "--trace", trace,
                                     "--seconds", "4"};
    if (noAds) args.push_back("--no-ads");
    const auto run = test::runProgram(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    int loads = 0, failed = 0, shown = 0;
    for (const auto& e : test::traceEvents(test::readTrace(trace), "ad")) {
      loads += e["action"] == "load";
      failed += e["action"] == "load-failed";
      shown += e["action"] == "show";
    }
    EXPECT_EQ(loads, 2);  // the banner and the first interstitial
    EXPECT_EQ(failed, noAds ? 2 : 0);
    EXPECT_EQ(shown, noAds ? 0 : 1);  // the banner, once loaded
  }
}

}  // namespace
}  // namespace wt
