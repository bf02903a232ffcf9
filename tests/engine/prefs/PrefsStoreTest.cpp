/*
 * Checks the key-value store behind the preferences, from typed access in memory to how its file
 * survives bad content and failed writes. The fixture gives each test an empty folder and collects
 * the store's reports and successful saves, so a test can check what the user would be told as
 * well as what is on disk. Values change only in memory until save(), which writes a temporary and
 * renames it over the file. load() replaces what is in memory, moves a file it cannot use aside
 * and removes temporaries whose writer is gone.
 */
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "engine/prefs/PrefsStore.h"
#include "engine/prefs/SafeFile.h"
#include "support/TempDir.h"

namespace wt {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempDir;

class PrefsStoreTest : public ::testing::Test {
 protected:
  // The callbacks capture the fixture and not the store, so they stay valid when the store is
  // returned by value. All stores of one test add to the same `reports` and `saves`.
  PrefsStore makeStore(const fs::path& file) {
    PrefsStore store(file);
    store.onReport = [this](const std::string& text) { reports.push_back(text); };
    store.onSaved = [this] { ++saves; };
    return store;
  }
  PrefsStore makeStore() { return makeStore(file); }

  TempDir dir;
  // Must be declared after `dir`, since members are initialised in order and this one uses it.
  fs::path file = dir / "progress.json";
  std::vector<std::string> reports;
  int saves = 0;
};

TEST_F(PrefsStoreTest, TypedValuesDefaultsAndDeletion) {
  PrefsStore store = makeStore();
  EXPECT_EQ(store.getInt("Deer"), 0);
  EXPECT_EQ(store.getInt("quality", 1), 1);
  EXPECT_EQ(store.getFloat("Story2Time"), 0.f);
  EXPECT_EQ(store.getText("oldDateTime"), "");
  EXPECT_FALSE(store.hasKey("Deer"));

  store.setInt("Deer", 3);
  store.setFloat("Story2Time", 200.f);
  store.setText("oldDateTime", "12/23/2026 10:00:00 AM");
  EXPECT_EQ(store.getInt("Deer", 7), 3);
  EXPECT_EQ(store.getFloat("Story2Time"), 200.f);
  EXPECT_EQ(store.getText("oldDateTime"), "12/23/2026 10:00:00 AM");

  // Another type reads as the default, and a set of another type replaces the type.
  EXPECT_EQ(store.getFloat("Deer", -1.f), -1.f);
  // A mismatch gives the caller's default, with no conversion from 200 to "200" and no report.
  EXPECT_EQ(store.getText("Story2Time", "none"), "none");
  EXPECT_EQ(store.getInt("oldDateTime", 5), 5);
  store.setText("Deer", "three");
  EXPECT_EQ(store.getInt("Deer"), 0);
  EXPECT_EQ(store.getText("Deer"), "three");
  EXPECT_EQ(store.entry("Deer")->type(), PrefsStore::Type::Text);

  store.deleteKey("Deer");
  // Deleting an absent key does nothing and reports nothing.
  store.deleteKey("never-there");
  EXPECT_FALSE(store.hasKey("Deer"));
  EXPECT_FALSE(store.entry("Deer"));

  std::vector<std::string> keys;
  for (const auto& e : store.entries()) keys.push_back(e.key);
  // "quality" is not among the keys: reading with a default does not store it.
  EXPECT_EQ(keys, (std::vector<std::string>{"Story2Time", "oldDateTime"}));
  EXPECT_TRUE(reports.empty());
  EXPECT_FALSE(fs::exists(file)) << "only save() touches the disk";
}

TEST_F(PrefsStoreTest, SaveAndLoadKeepEveryValueExactly) {
  using F = std::numeric_limits<float>;
  // The edges of each type: both int limits, floats that need all their digits, a denormal, the
  // sign of zero, infinities, an empty text, and keys and texts with UTF-8, quotes and control
  // characters that the file has to escape.
  const std::vector<PrefsStore::Entry> values = {
      {"Medicine", -3},
      {"min", std::numeric_limits<int32_t>::min()},
      {"max", std::numeric_limits<int32_t>::max()},
      {"Story2Time", 200.f},
      {"tenth", 0.1f},
      {"third", 1.f / 3.f},
      {"tiny", F::denorm_min()},
      {"smallest normal", F::min()},
      {"largest", F::max()},
      {"negative zero", -0.f},
      {"up", F::infinity()},
      {"down", -F::infinity()},
      {"empty", std::string()},
      {"oldDateTime", std::string("12/23/2026 10:00:00 AM")},
      {"Жёлтый 鹿", std::string("олень 🦌 \"quoted\" back\\slash\nnew line\ttab")},
  };
  {
    // Neither "new" nor "folder" exists yet, so save() has to create both levels.
    PrefsStore store = makeStore(dir / "new" / "folder" / "progress.json");
    for (const auto& e : values) {
      // An entry holds one of three types; the visit picks the setter that matches, so each value
      // is stored under its own type.
      std::visit([&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, int>) store.setInt(e.key, v);
        if constexpr (std::is_same_v<T, float>) store.setFloat(e.key, v);
        if constexpr (std::is_same_v<T, std::string>) store.setText(e.key, v);
      }, e.value);
    }
    // Kept out of the table because NaN is unequal even to itself. It is checked with isnan alone,
    // so its exact bits are not part of the promise.
    store.setFloat("not a number", F::quiet_NaN());
    ASSERT_TRUE(store.save()) << "the data folder is created on save";
  }
  PrefsStore loaded = makeStore(dir / "new" / "folder" / "progress.json");
  loaded.load();
  EXPECT_TRUE(reports.empty());
  // One save, one call: load() does not count as a save.
  EXPECT_EQ(saves, 1);
  EXPECT_TRUE(std::isnan(loaded.getFloat("not a number")));
  // One more than the table, for the NaN.
  EXPECT_EQ(loaded.entries().size(), values.size() + 1);
  for (const auto& e : values) {
    SCOPED_TRACE(e.key);
    const auto got = loaded.entry(e.key);
    ASSERT_TRUE(got);
    ASSERT_EQ(got->type(), e.type());
    if (e.type() == PrefsStore::Type::Float) {
      // By bits, as a plain comparison would accept 0 in place of -0.
      EXPECT_EQ(std::bit_cast<uint32_t>(std::get<float>(got->value)), std::bit_cast<uint32_t>(std::get<float>(e.value)));
    } else {
      EXPECT_EQ(got->value, e.value);
    }
  }
}

TEST_F(PrefsStoreTest, UnreadableFilesAreMovedAsideAndReportedOnce) {
  // A real file cut short, as a crash of an unsafe writer would leave it.
  PrefsStore good = makeStore();
  for (int i = 0; i < 10; ++i) good.setInt("Story" + std::to_string(i + 1) + "Locked", 1);
  ASSERT_TRUE(good.save());
  const std::string whole = readFile(file);
  // From broken JSON to valid JSON with wrong content. One bad entry makes the whole file
  // unusable; the store does not keep the good part. 2147483648 is one past the largest int, and
  // 1e39 is beyond a float's range. The garbage text gives its length because it contains zero
  // bytes, which would end it early.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"truncated", whole.substr(0, whole.size() / 2)},
      {"empty", ""},
      {"garbage", std::string("\x89PNG\r\n\x1a\n\0\0\xff", 12)},
      {"not an object", R"([1, 2])"},
      {"no format", R"({"keys": {}})"},
      {"unknown format", R"({"format": 2, "keys": {}})"},
      {"keys not an object", R"({"format": 1, "keys": [1]})"},
      {"bare value", R"({"format": 1, "keys": {"Deer": 3}})"},
      {"unknown type", R"({"format": 1, "keys": {"Deer": {"bool": true}}})"},
      {"two types", R"({"format": 1, "keys": {"Deer": {"int": 1, "text": "1"}}})"},
      {"fractional int", R"({"format": 1, "keys": {"Deer": {"int": 1.5}}})"},
      {"int out of range", R"({"format": 1, "keys": {"Deer": {"int": 2147483648}}})"},
      {"float out of range", R"({"format": 1, "keys": {"Story2Time": {"float": 1e39}}})"},
      {"float as word", R"({"format": 1, "keys": {"Story2Time": {"float": "fast"}}})"},
      {"text as number", R"({"format": 1, "keys": {"oldDateTime": {"text": 5}}})"},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].first);
    dir.write("progress.json", cases[i].second);
    reports.clear();
    PrefsStore store = makeStore();
    // Set before loading to show that load() drops old values even when the file gives it nothing
    // to put in their place.
    store.setInt("stale", 1);
    store.load();
    EXPECT_TRUE(store.entries().empty());
    ASSERT_EQ(reports.size(), 1u);
    // Each bad file goes to the next free name; the earlier ones stay as they were.
    const fs::path aside = dir / ("progress.json.unreadable-" + std::to_string(i + 1));
    EXPECT_NE(reports[0].find("moved aside to " + aside.string()), std::string::npos) << reports[0];
    EXPECT_FALSE(fs::exists(file));
    // The file is gone now, and a missing file is a normal empty start, so no second report
    // follows.
    store.load();
    EXPECT_EQ(reports.size(), 1u) << "a moved file is not reported again";
  }
  // Runs after all cases, so it also proves that a later move did not overwrite an earlier file:
  // case 0 is still under -1, byte for byte.
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(readFile(dir / ("progress.json.unreadable-" + std::to_string(i + 1))), cases[i].second) << cases[i].first;
  }
}

TEST_F(PrefsStoreTest, FailedSaveReportsAndKeepsTheOldFile) {
  // The store's parent folder is an ordinary file, so the folder cannot be created and the save
  // fails before anything is written.
  PrefsStore store = makeStore(dir / "blocker" / "progress.json");
  dir.write("blocker", "a file where the data folder should be");
  store.setInt("Deer", 1);
  EXPECT_FALSE(store.save());
  EXPECT_EQ(reports.size(), 1u);
  EXPECT_EQ(saves, 0);

  // The target is a non-empty folder: the rename fails after the temporary was written.
  reports.clear();
  fs::create_directories(file / "inside");
  PrefsStore blocked = makeStore();
  blocked.setInt("Deer", 1);
  EXPECT_FALSE(blocked.save());
  EXPECT_EQ(reports.size(), 1u);
  EXPECT_EQ(saves, 0);
  std::vector<fs::path> left;
  for (const auto& e : fs::directory_iterator(dir.path())) left.push_back(e.path().filename());
  // The two are "blocker" and the folder standing at progress.json. A third name would be the
  // temporary of the failed save.
  EXPECT_EQ(left.size(), 2u) << "no temporary is left behind";
}

// What may stand in the store's place besides a file: each is refused at once, without reading on,
// and moved aside (a link itself is moved, never its target).
TEST_F(PrefsStoreTest, SpecialFilesInPlaceOfTheStoreAreRefusedWithoutBlocking) {
  // One byte over the cap, the smallest size that must be refused.
  const std::string big(kMaxStoredFileBytes + 1, ' ');
  struct Case {
    const char* name;
    std::function<void()> make;
    const char* reason;
  };
  const Case cases[] = {
      {"fifo", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); }, "not a regular file"},
      {"link to an endless device", [&] { fs::create_symlink("/dev/zero", file); }, "not a regular file"},
      {"folder", [&] { fs::create_directory(file); }, "not a regular file"},
      {"larger than the cap", [&] { dir.write("progress.json", big); }, "larger than 4194304 bytes"},
  };
  ::alarm(60);  // a blocking open or an endless read ends the test instead of hanging it
  // The order of the cases matters: each moves one thing aside under the next number, and the
  // check after the loop relies on the link being second.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reports.clear();
    c.make();
    PrefsStore store = makeStore();
    store.load();
    EXPECT_TRUE(store.entries().empty());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find(c.reason), std::string::npos) << reports[0];
    EXPECT_NE(reports[0].find("moved aside"), std::string::npos) << reports[0];
    // symlink_status looks at the name itself. A plain exists() would follow a link and judge its
    // target.
    EXPECT_FALSE(fs::exists(fs::symlink_status(file)));
    // After the refusal the store must work as usual and save a new file to the freed name.
    store.setInt("Deer", 2);
    EXPECT_TRUE(store.save());
    // Clears the name for the next case, as making a fifo, link or folder fails where something
    // already exists.
    fs::remove(file);
  }
  ::alarm(0);
  // Still a link, so the move renamed the link and did not copy or move the device it points to.
  EXPECT_TRUE(fs::is_symlink(dir / "progress.json.unreadable-2"));
}

TEST_F(PrefsStoreTest, ALinkUnderTheTemporarysNameIsNotFollowed) {
  const fs::path victim = dir.write("elsewhere/victim.txt", "keep me");
  fs::path temp = file;
  // The store names its temporary after its own process id, so a link planted under this test's
  // pid stands exactly where save() will write.
  temp += ".tmp-" + std::to_string(::getpid());
  fs::create_symlink(victim, temp);
  PrefsStore store = makeStore();
  store.setInt("Deer", 4);
  ASSERT_TRUE(store.save()) << (reports.empty() ? "" : reports[0]);
  EXPECT_EQ(readFile(victim), "keep me");
  // If the link had been kept and renamed into place, the store's file would now be a link to the
  // victim.
  EXPECT_FALSE(fs::is_symlink(file));
  PrefsStore again = makeStore();
  again.load();
  EXPECT_EQ(again.getInt("Deer"), 4);
}

TEST_F(PrefsStoreTest, ASaveThatKeepsFailingIsReportedOnceAndOnceWhenItWorksAgain) {
  dir.write("blocker", "a file where the data folder should be");
  PrefsStore store = makeStore(dir / "blocker" / "progress.json");
  // Three failures in a row give one report, so a game that saves often does not repeat the same
  // message.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(store.save());
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("not saved"), std::string::npos);
  fs::remove(dir / "blocker");
  // Only the first success after a failure is reported; the second is silent, which keeps the
  // total at two.
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(store.save());
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_NE(reports[1].find("saved again"), std::string::npos) << reports[1];
  // A new run of failures is a new report.
  fs::remove_all(dir / "blocker");
  // The successful saves had made "blocker" a folder. With a file there again, the next save fails
  // and starts a new run of failures, hence the third report.
  dir.write("blocker", "back again");
  EXPECT_FALSE(store.save());
  EXPECT_EQ(reports.size(), 3u);
  // The two successful saves; no failed one counted.
  EXPECT_EQ(saves, 2);
}

TEST_F(PrefsStoreTest, LoadRemovesOnlyOrphanedTemporaries) {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  // Until it is waited for, a finished child still holds its pid and would look alive. After this
  // the pid belongs to no process, so its temporary counts as orphaned.
  waitpid(child, nullptr, 0);
  const fs::path orphan = dir.write("progress.json.tmp-" + std::to_string(child), "{\"form");
  const fs::path live = dir.write("progress.json.tmp-1", "{\"form");  // pid 1 always runs
  PrefsStore store = makeStore();
  store.load();
  EXPECT_FALSE(fs::exists(orphan));
  EXPECT_TRUE(fs::exists(live));
  // There is no progress.json here either: neither a missing store nor the tidying up of a
  // temporary is worth a report.
  EXPECT_TRUE(reports.empty());
}

}  // namespace
}  // namespace wt
