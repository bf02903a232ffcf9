// The log file: made afresh each run, the previous run's kept, and never written through a link.
#include <gtest/gtest.h>

#include "engine/core/LogFile.h"
#include "support/TempDir.h"

namespace wt {
namespace {

namespace fs = std::filesystem;

TEST(LogFileTest, KeepsThePreviousRunsLogAndNeverFollowsALink) {
  test::TempDir dir;
  const fs::path log = dir / kLogFileName, previous = dir / "wildtrails.log.1";
  for (const char* line : {"first run", "second run", "third run"}) {
    LogFile file(dir.path());
    ASSERT_TRUE(file.ok()) << file.problem();
    file.writeLine(line);
  }
  EXPECT_EQ(test::readFile(log), "third run\n");
  EXPECT_EQ(test::readFile(previous), "second run\n");

  // A link planted under the log's name, to a file outside the folder: the link is moved aside as
  // the previous log and the target is neither truncated nor written.
  const fs::path victim = dir.write("elsewhere/victim.txt", "keep me");
  fs::remove(log);
  fs::create_symlink(victim, log);
  {
    LogFile file(dir.path());
    ASSERT_TRUE(file.ok()) << file.problem();
    file.writeLine("fourth run");
  }
  EXPECT_EQ(test::readFile(victim), "keep me");
  EXPECT_FALSE(fs::is_symlink(log));
  EXPECT_EQ(test::readFile(log), "fourth run\n");

  // Where no file can be made, the run goes on without one and says why.
  fs::remove(log);
  fs::remove(previous);
  fs::create_directories(log / "inside");
  fs::create_directories(previous / "inside");
  LogFile none(dir.path());
  EXPECT_FALSE(none.ok());
  EXPECT_NE(none.problem().find("cannot create the log file"), std::string::npos) << none.problem();
  none.writeLine("lost");
}

}  // namespace
}  // namespace wt
