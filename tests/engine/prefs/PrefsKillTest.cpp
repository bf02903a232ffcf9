// A saver killed at random moments must always leave a file that loads cleanly.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "engine/prefs/PrefsStore.h"
#include "support/TempDir.h"

namespace wt {
namespace {

namespace fs = std::filesystem;

constexpr int kOtherKeys = 40;

// Every key is derived from the counter, so a file mixing two saves shows up as a mismatch.
void fillKeys(PrefsStore& store, int counter) {
  for (int k = 0; k < kOtherKeys; ++k) {
    const std::string n = std::to_string(k);
    switch (k % 3) {
      case 0: store.setInt("count" + n, counter * 7 + k); break;
      case 1: store.setFloat("time" + n, static_cast<float>(counter) * 0.37f + static_cast<float>(k)); break;
      case 2: store.setText("note" + n, std::string(static_cast<size_t>((counter + k) % 53), 'x') + n); break;
    }
  }
}

void expectKeysMatch(const PrefsStore& store, int counter) {
  PrefsStore expected(fs::path("unused"));
  fillKeys(expected, counter);
  for (const auto& e : expected.entries()) {
    const auto got = store.entry(e.key);
    ASSERT_TRUE(got) << e.key;
    EXPECT_EQ(got->value, e.value) << e.key << " at counter " << counter;
  }
}

constexpr int kStoppedMidWrite = -1;  // what a saver told to stop mid-write sends before it waits

// With `stopMidWrite`, the second save stops with its new file written but not yet in place, says
// so and waits for the kill: a kill at exactly the moment a timed kill may or may not hit.
[[noreturn]] void saveUntilKilled(const fs::path& file, int ackFd, bool stopMidWrite) {
  PrefsStore store(file);
  store.onReport = [](const std::string&) { _exit(3); };
  store.load();
  int saves = 0;
  if (stopMidWrite) {
    store.beforeReplace = [&] {
      if (++saves < 2) return;
      if (write(ackFd, &kStoppedMidWrite, sizeof kStoppedMidWrite) != sizeof kStoppedMidWrite) _exit(5);
      for (;;) pause();
    };
  }
  for (int counter = store.getInt("Counter") + 1;; ++counter) {
    store.setInt("Counter", counter);
    fillKeys(store, counter);
    if (!store.save()) _exit(4);
    if (write(ackFd, &counter, sizeof counter) != sizeof counter) _exit(5);
  }
}

// Returns the last counter the child acknowledged, or `last` if it acknowledged none.
int drainAcks(int fd, int last) {
  int value = 0;
  while (read(fd, &value, sizeof value) == sizeof value) last = value;
  return last;
}

bool temporaryLeft(const fs::path& folder) {
  for (const auto& e : fs::directory_iterator(folder)) {
    if (e.path().filename().string().starts_with("progress.json.tmp-")) return true;
  }
  return false;
}

TEST(PrefsKillTest, AKillAtAnyMomentLeavesTheOldOrTheNewFile) {
  test::TempDir dir;
  const fs::path file = dir / "progress.json";
  std::mt19937 rng(20261223);
  std::uniform_int_distribution<int> delayUs(0, 3000);
  int onDisk = 0;
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      saveUntilKilled(file, fds[1], round % 5 == 2);
    }
    close(fds[1]);
    int acked = onDisk;
    const bool midWrite = round % 5 == 2;
    if (midWrite) {
      // Every fifth round is killed with a save's new file written and the old one still in place.
      for (int value = 0; read(fds[0], &value, sizeof value) == sizeof value && value != kStoppedMidWrite;) acked = value;
    } else {
      // The others at a random moment: most after the first save, so that the kill lands among the
      // later ones; some wherever start-up and the first save happen to be.
      if (int first = 0; round % 4 != 0 && read(fds[0], &first, sizeof first) == sizeof first) acked = first;
      std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    }
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saver stopped by itself with code " << WEXITSTATUS(status);
    acked = drainAcks(fds[0], acked);
    close(fds[0]);
    if (midWrite) ASSERT_TRUE(temporaryLeft(dir.path())) << "the killed save left its new file beside the old one";

    std::vector<std::string> reports;
    PrefsStore store(file);
    store.onReport = [&](const std::string& text) { reports.push_back(text); };
    store.load();
    ASSERT_TRUE(reports.empty()) << reports[0];
    const int counter = store.getInt("Counter");
    // The save in flight when the kill came may or may not have landed; nothing older may show.
    ASSERT_GE(counter, acked);
    ASSERT_LE(counter, midWrite ? acked : acked + 1);
    if (counter > 0) expectKeysMatch(store, counter);
    onDisk = counter;
  }
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir.path())) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"progress.json"}) << "temporaries of killed saves are removed on load";
}

}  // namespace
}  // namespace wt
