// First-run seeding of the progress store by the start-up scene.
#include <gtest/gtest.h>

#include "game/progress/GlobalGameObject.h"
#include "support/TestWorld.h"

namespace wt {
namespace {

using Type = PrefsStore::Type;

struct Expected {
  std::string key;
  Type type;
  double value;
};

// The whole first-run table: story 1 open, the others locked; the characters; the time
// allowances of the timed stories only; the counters at zero.
std::vector<Expected> firstRunTable() {
  std::vector<Expected> t = {{"settingsDone00029", Type::Int, 24179}};
  const int players[] = {0, 1, 2, 0, 1, 0, 2, 0, 2, 1};
  for (int n = 1; n <= 10; ++n) {
    t.push_back({"Story" + std::to_string(n) + "Locked", Type::Int, n == 1 ? 0.0 : 1.0});
    t.push_back({"Story" + std::to_string(n) + "Player", Type::Int, static_cast<double>(players[n - 1])});
  }
  for (auto [n, v] : {std::pair{2, 200}, {3, 200}, {4, 120}, {6, 250}, {7, 250}, {9, 250}, {10, 300}}) {
    t.push_back({"Story" + std::to_string(n) + "Time", Type::Float, static_cast<double>(v)});
  }
  for (const char* k : {"Rabbit", "Deer", "Goat", "Wood", "Rock", "Medicine", "NumberOfPlay"}) {
    t.push_back({k, Type::Int, 0});
  }
  std::sort(t.begin(), t.end(), [](const Expected& a, const Expected& b) { return a.key < b.key; });
  return t;
}

void expectExactlyFirstRun(const PrefsStore& prefs) {
  const auto entries = prefs.entries();
  const auto table = firstRunTable();
  ASSERT_EQ(entries.size(), table.size());
  for (size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(entries[i].key, table[i].key);
    EXPECT_EQ(entries[i].type(), table[i].type) << table[i].key;
    const double v = entries[i].type() == Type::Int ? std::get<int>(entries[i].value) : std::get<float>(entries[i].value);
    EXPECT_EQ(v, table[i].value) << table[i].key;
  }
}

TEST(FirstRunTest, FreshDeviceGetsTheWholeTableOnce) {
  test::TempDir data;
  {
    test::TestWorld world(data.path());
    world.load("Splash");
    world.frames(1);
    expectExactlyFirstRun(world.prefs);
    EXPECT_EQ(world.saves, 1);
    for (int n : {1, 5, 8}) EXPECT_FALSE(world.prefs.hasKey("Story" + std::to_string(n) + "Time"));
  }
  {
    // A second start writes nothing and keeps what the first run left.
    test::TestWorld world(data.path());
    world.prefs.setInt("Story2Locked", 0);
    world.prefs.setInt("Wood", 5);
    world.prefs.save();
    world.saves = 0;
    world.load("Splash");
    world.frames(3);
    EXPECT_EQ(world.saves, 0);
    EXPECT_EQ(world.prefs.getInt("Story2Locked"), 0);
    EXPECT_EQ(world.prefs.getInt("Wood"), 5);
  }
}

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
  world.prefs.deleteKey("settingsDone00029");
  world.load("Splash");  // the start-up scene again: its copy must not survive creation
  EXPECT_EQ(GlobalGameObject::instance, first);
  int instances = 0;
  for (SceneObject* r : world.runtime.roots()) instances += r->get<GlobalGameObject>() != nullptr;
  EXPECT_EQ(instances, 1);
  world.frames(2);
  EXPECT_FALSE(world.prefs.hasKey("settingsDone00029"));
}

}  // namespace
}  // namespace wt
