// First-run seeding of the progress store by the start-up scene.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/progress/FirstRun.h"
#include "game/progress/GlobalGameObject.h"
#include "engine/prefs/PrefsValueText.h"
#include "support/TestWorld.h"

namespace wt {
namespace {

using Type = PrefsStore::Type;

// A double holds the ints and the whole-number floats of the table exactly, so one field serves
// both types and can be compared without a tolerance.
struct Expected {
  std::string key;
  Type type;
  double value;
};

// The whole first-run table: story 1 open, the others locked; the characters; the time
// allowances of the timed stories only; the counters at zero.
std::vector<Expected> firstRunTable() {
  // The marker row: a store without this key is seeded, a store with it is left alone. It is part
  // of the expected contents like the other rows.
  std::vector<Expected> t = {{"settingsDone00029", Type::Int, 24179}};
  // Indexed by story number minus one: Story3Player is players[2], which is 2.
  const int players[] = {0, 1, 2, 0, 1, 0, 2, 0, 2, 1};
  for (int n = 1; n <= 10; ++n) {
    t.push_back({"Story" + std::to_string(n) + "Locked", Type::Int, n == 1 ? 0.0 : 1.0});
    t.push_back({"Story" + std::to_string(n) + "Player", Type::Int, static_cast<double>(players[n - 1])});
  }
  // Stories 1, 5 and 8 have no row here, and the tests check that no time key exists for them.
  for (auto [n, v] : {std::pair{2, 200}, {3, 200}, {4, 120}, {6, 250}, {7, 250}, {9, 250}, {10, 300}}) {
    t.push_back({"Story" + std::to_string(n) + "Time", Type::Float, static_cast<double>(v)});
  }
  for (const char* k : {"Rabbit", "Deer", "Goat", "Wood", "Rock", "Medicine", "NumberOfPlay"}) {
    t.push_back({k, Type::Int, 0});
  }
  // The rows are compared with the store's entries position by position, so both need the same
  // order. It goes by characters and not by story number: Story10Locked comes before Story1Locked,
  // as '0' sorts before 'L'.
  std::sort(t.begin(), t.end(), [](const Expected& a, const Expected& b) { return a.key < b.key; });
  return t;
}

void expectExactlyFirstRun(const PrefsStore& prefs) {
  const auto entries = prefs.entries();
  const auto table = firstRunTable();
  // Catches surplus keys as well as absent ones, and ends the function before the loop could index
  // past the shorter list.
  ASSERT_EQ(entries.size(), table.size());
  for (size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(entries[i].key, table[i].key);
    EXPECT_EQ(entries[i].type(), table[i].type) << table[i].key;
    // std::get throws when asked for a type the variant does not hold, so the branch follows the
    // stored type and not the expected one, which may differ after a failed check.
    const double v = entries[i].type() == Type::Int ? std::get<int>(entries[i].value) : std::get<float>(entries[i].value);
    EXPECT_EQ(v, table[i].value) << table[i].key;
  }
}

TEST(FirstRunTest, FreshDeviceGetsTheWholeTableOnce) {
  // Declared outside both blocks so that the directory outlives the first world and the second one
  // opens the same store. The blocks make sure the first world is gone before the second starts.
  test::TempDir data;
  {
    test::TestWorld world(data.path());
    world.load("Splash");
    world.frames(1);
    expectExactlyFirstRun(world.prefs);
    // The whole table goes to disk in one save, not one per key.
    EXPECT_EQ(world.saves, 1);
    for (int n : {1, 5, 8}) EXPECT_FALSE(world.prefs.hasKey("Story" + std::to_string(n) + "Time"));
  }
  {
    // A second start writes nothing and keeps what the first run left.
    test::TestWorld world(data.path());
    // Both values differ from the table's, 1 and 0, so seeding a second time would show.
    world.prefs.setInt("Story2Locked", 0);
    world.prefs.setInt("Wood", 5);
    world.prefs.save();
    // The save just made by the test must not count as one made by the start-up scene.
    world.saves = 0;
    world.load("Splash");
    world.frames(3);
    EXPECT_EQ(world.saves, 0);
    EXPECT_EQ(world.prefs.getInt("Story2Locked"), 0);
    EXPECT_EQ(world.prefs.getInt("Wood"), 5);
  }
}

// The store holds progress but no marker. Keys in the table go back to their first-run values,
// while the selection, the quality and the date are not in it and stay as they were.
TEST(FirstRunTest, LosingTheMarkerReseedsOnlyTheSeededKeys) {
  test::TestWorld world;
  world.prefs.setInt("Story3Locked", 0);
  world.prefs.setInt("Medicine", -2);
  world.prefs.setInt("StorySelected", 6);
  world.prefs.setInt("quality", 3);
  world.prefs.setText("oldDateTime", "12/23/2026 10:00:00 AM");
  world.load("Splash");
  world.frames(1);
  EXPECT_EQ(world.prefs.getInt("Story3Locked"), 1);
  EXPECT_EQ(world.prefs.getInt("Medicine"), 0);
  EXPECT_EQ(world.prefs.getInt("StorySelected"), 6);
  EXPECT_EQ(world.prefs.getInt("quality"), 3);
  EXPECT_EQ(world.prefs.getText("oldDateTime"), "12/23/2026 10:00:00 AM");
}

TEST(FirstRunTest, ASecondInstanceIsDestroyedAtCreationAndSeedsNothing) {
  test::TestWorld world;
  world.load("Splash");
  world.frames(1);
  GlobalGameObject* first = GlobalGameObject::instance;
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->object().persistent());
  // With the marker gone, a second instance that got as far as seeding would write it again, so
  // its absence at the end shows that the newcomer did nothing.
  world.prefs.deleteKey("settingsDone00029");
  world.load("Splash");  // the start-up scene again: its copy must not survive creation
  EXPECT_EQ(GlobalGameObject::instance, first);
  int instances = 0;
  // The comparison adds 1 for each root that carries the component and 0 for the others.
  for (SceneObject* r : world.runtime.roots()) instances += r->get<GlobalGameObject>() != nullptr;
  EXPECT_EQ(instances, 1);
  world.frames(2);
  EXPECT_FALSE(world.prefs.hasKey("settingsDone00029"));
}

// A table broken anywhere, even in its last entry, seeds nothing: no marker, no key, no save.
TEST(FirstRunTest, ABrokenTableSeedsNothingAndSaysWhy) {
  const std::string marker = R"("marker": {"key": "done", "value": 1})";
  struct Case {
    const char* name;
    std::string table;
    const char* problem;
  };
  // Key numbers in the messages count from zero, so "key 1" is the second entry. The good entry
  // before it shows that nothing is written until the whole table has been checked. 4294967296 is
  // 2 to the 32nd, which would wrap to 0 if it were simply cut down to 32 bits.
  const Case cases[] = {
      {"no keys", "{" + marker + "}", "expected {\"marker\""},
      {"marker value a fraction", R"({"marker": {"key": "done", "value": 1.5}, "keys": []})", "\"marker\" must be"},
      {"last entry cut short", "{" + marker + R"(, "keys": [["Deer", "int", 0], ["Rock", "int"]]})", "key 1: expected"},
      {"huge int", "{" + marker + R"(, "keys": [["Deer", "int", 0], ["Rock", "int", 1e30]]})", "key 1: expected"},
      {"int beyond int32", "{" + marker + R"(, "keys": [["Rock", "int", 4294967296]]})", "key 0: expected"},
      {"float beyond float", "{" + marker + R"(, "keys": [["Story2Time", "float", 1e300]]})", "key 0: expected"},
      {"unknown type", "{" + marker + R"(, "keys": [["Deer", "bool", true]]})", "key 0: expected"},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    PrefsStore prefs(dir / "progress.json");
    int saves = 0;
    prefs.onSaved = [&] { ++saves; };
    const std::string problem = seedFirstRun(prefs, nlohmann::json::parse(c.table));
    EXPECT_NE(problem.find(c.problem), std::string::npos) << c.name << ": " << problem;
    EXPECT_TRUE(prefs.entries().empty()) << c.name;
    EXPECT_EQ(saves, 0) << c.name;
  }
}

// A hand-edited selection outside the ten stories is dropped (story 1) with one log line; a real
// one is kept.
TEST(FirstRunTest, AStoredStorySelectionOutsideTheStoriesCountsAsAbsent) {
  // The flag says whether the value survives. Valid selections are the ints 0 to 9. The text "3"
  // and the float 2 are refused for their type, although the number itself would be in range.
  const std::vector<std::pair<PrefsStore::Value, bool>> cases = {
      {-5, false}, {-1, false}, {10, false}, {2147483647, false}, {std::string("3"), false}, {2.f, false},
      {0, true}, {9, true}};
  for (const auto& [value, kept] : cases) {
    test::TestWorld world;
    setPrefsValue(world.prefs, "StorySelected", value);
    world.load("Splash");
    world.frames(3);
    const std::string shown = formatPrefsValue(value);
    EXPECT_EQ(world.prefs.hasKey("StorySelected"), kept) << shown;
    const auto warned = std::count_if(world.logLines.begin(), world.logLines.end(), [](const std::string& l) {
      return l.find("StorySelected") != std::string::npos;
    });
    EXPECT_EQ(warned, kept ? 0 : 1) << shown;
    EXPECT_EQ(world.prefs.getInt("Story1Locked"), 0) << shown;
    // Story keys carry the index plus one, so a selection of -5 that was used anyway would leave a
    // key such as Story-4Locked, and the dash gives it away.
    for (const auto& e : world.prefs.entries()) EXPECT_EQ(e.key.find('-'), std::string::npos) << shown << ": " << e.key;
  }
}

}  // namespace
}  // namespace wt
