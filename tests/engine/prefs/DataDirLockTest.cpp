// One game per data folder: a second game and the prefs command's changes are refused while a
// game holds the folder, and allowed again once it is gone.
#include <unistd.h>

#include <algorithm>
#include <sstream>

#include <gtest/gtest.h>

#include "app/PrefsCommand.h"
#include "engine/core/LogFile.h"
#include "engine/prefs/DataDir.h"
#include "engine/prefs/DataDirLock.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace wt {
namespace {

namespace fs = std::filesystem;

// Puts the folder option before the command, as the command line would, and returns the exit code.
// `err` is replaced on each call and normal output is dropped.
int prefsCommand(const fs::path& dir, std::vector<std::string> args, std::string& err) {
  args.insert(args.begin(), {"--data-dir", dir.string()});
  std::ostringstream out, errText;
  const int code = runPrefsCommand(args, out, errText);
  err = errText.str();
  return code;
}

TEST(DataDirLockTest, WhileAGameHoldsTheFolderASecondGameAndPrefsChangesAreRefused) {
  test::TempDir dir;
  // The lock is held by this test's own process, so its pid is the one that refusals must name.
  const std::string holder = "in use by process " + std::to_string(::getpid());
  std::string err;
  {
    DataDirLock running(dir.path());  // stands for the running game
    ASSERT_TRUE(running.held()) << running.problem();
    // This second lock comes from the same process and must be refused all the same.
    const DataDirLock second(dir.path());
    EXPECT_FALSE(second.held());
    EXPECT_NE(second.problem().find(holder), std::string::npos) << second.problem();

    for (const auto& args : std::vector<std::vector<std::string>>{{"set", "Deer", "int", "3"}, {"delete", "Deer"}}) {
      EXPECT_EQ(prefsCommand(dir.path(), args, err), 1) << args[0];
      EXPECT_NE(err.find(holder), std::string::npos) << err;
    }
    // A refused `set` must stop before it creates the file.
    EXPECT_FALSE(fs::exists(dir / kPrefsFileName));
    EXPECT_EQ(prefsCommand(dir.path(), {"list"}, err), 0) << "reading needs no lock: " << err;

    // The refused game must find out about the lock before it opens its log, or this text would be
    // overwritten.
    dir.write(kLogFileName, "the running game's log\n");
    const test::ProgramRun game = test::runProgram({"--headless", "--frames", "2", "--data-dir", dir.path().string()});
    EXPECT_EQ(game.exitCode, 5) << game.err;
    EXPECT_NE(game.err.find(holder), std::string::npos) << game.err;
    // Exactly one line break: the player gets a single line of explanation.
    EXPECT_EQ(std::count(game.err.begin(), game.err.end(), '\n'), 1) << game.err;
    EXPECT_EQ(test::readFile(dir / kLogFileName), "the running game's log\n") << "the running game's log is kept";
  }
  // Leaving the block destroyed `running` and so released the folder; the same change and the same
  // game now succeed.
  EXPECT_EQ(prefsCommand(dir.path(), {"set", "Deer", "int", "3"}, err), 0) << err;
  const test::ProgramRun game = test::runProgram({"--headless", "--frames", "2", "--data-dir", dir.path().string()});
  EXPECT_EQ(game.exitCode, 0) << game.err;
}

}  // namespace
}  // namespace wt
