// The level scene as the generator writes it: up to date with its description, every model and
// template loads with all its clips, and the paths the level controller and the HUD rely on are
// where they should be, with what each story's mission needs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "engine/anim/Animator.h"
#include "engine/physics/ShapeVolumes.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/world/FollowCamera.h"
#include "engine/world/WaterSurface.h"
#include "game/level/LevelManager.h"
#include "game/world/AnimalsAI.h"
#include "game/world/Destructible.h"
#include "game/world/PlayerMovementControl.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace wt {
namespace {

namespace fs = std::filesystem;

// Checks the level's content at three depths. The generator script is run as a separate process
// and judged by its exit code and error text. The templates are then built one at a time in an
// otherwise empty world, where the log tells which pieces do not fit. Last, the whole "Level"
// scene is loaded afresh for each test, objects are looked up by path, and the controller's
// references are compared with them. A table says what each of the ten stories must hold.
const fs::path kRepo = fs::path(WT_CONTENT_DIR).parent_path();

TEST(LevelGenerator, ReproducesTheCommittedFiles) {
  const std::string cmd = "python3 " + (kRepo / "tools/level/generate_level.py").string() + " --check";
  // system gives 0 only when the script ran and found no difference; a python3 that cannot be
  // started fails here too.
  EXPECT_EQ(std::system(cmd.c_str()), 0) << "run tools/level/generate_level.py and commit its output";
}

TEST(LevelGenerator, RefusesAStoryThatCannotBeWon) {
  test::TempDir temp;
  nlohmann::json desc = nlohmann::json::parse(std::ifstream(kRepo / "tools/level/stories.json"));
  // Three rocks are one fewer than the four, spare included, that the story table below asks of
  // story 2.
  desc["stories"]["2"]["rocks"] = nlohmann::json::array({{-54, -2}, {-36, -6}, {-46, -8}});  // no spare
  temp.write("stories.json", desc.dump());
  // The output goes to the temporary folder, so the committed level stays untouched even if the
  // script accepts the bad story.
  const std::string cmd = "python3 " + (kRepo / "tools/level/generate_level.py").string() + " --stories " +
                          (temp.path() / "stories.json").string() + " --out " + temp.path().string() +
                          " 2>" + (temp.path() / "err.txt").string();
  EXPECT_NE(std::system(cmd.c_str()), 0);
  const std::string err = test::readFile(temp / "err.txt");
  // A non-zero exit could have other causes, such as a missing script, so the message must also
  // name the story at fault.
  EXPECT_NE(err.find("story 2"), std::string::npos) << err;
}

// Every template the world uses, built on its own with every clip its animators name.
TEST(WorldContent, EveryTemplateLoadsAndItsClipsFitItsParts) {
  test::TestWorld world;
  std::vector<std::string> files;
  for (const char* folder : {"templates/players", "templates/animals", "templates/props", "templates/items",
                             "templates/effects", "templates/story", "templates/scenery", "templates/tools"}) {
    // Reading the folders means a new template is covered without being listed here.
    for (const auto& e : fs::directory_iterator(fs::path(WT_CONTENT_DIR) / folder))
      files.push_back(std::string(folder) + "/" + e.path().filename().string());
  }
  // Guards against a loop over nearly empty folders that would pass without testing much.
  ASSERT_GT(files.size(), 25u);
  SceneBuilder builder(world.runtime, world.content);
  for (const std::string& f : files) {
    SCOPED_TRACE(f);
    // The log grows across templates, so remembering its length leaves only the lines of the
    // current one to judge.
    const size_t before = world.logLines.size();
    SceneObject* o = nullptr;
    // The quaternion takes w first, so 1, 0, 0, 0 is no rotation.
    ASSERT_NO_THROW(o = builder.instantiate(f, glm::vec3(0.f), glm::quat(1.f, 0.f, 0.f, 0.f)));
    // Gives the components one update in which to log their complaints before the lines are read.
    world.frames(1);
    // Alone, without the level around it, a component may miss the "GameManager" or its patrol:
    // what must not show is a clip that fits no part or a piece that fails to load.
    for (size_t i = before; i < world.logLines.size(); ++i) {
      // rfind from position 0 can match only at the very start, so this is a test for the prefix.
      // Any other line is a failure, but the loop goes on and reports the rest as well.
      if (world.logLines[i].rfind("missing reference", 0) != 0) ADD_FAILURE() << world.logLines[i];
    }
    // Removed at once, so the next template is built without this one beside it.
    world.runtime.destroyNow(o);
  }
}

TEST(WorldContent, CharactersAndAnimalsHaveEveryClipTheGamePlays) {
  test::TestWorld world;
  SceneBuilder builder(world.runtime, world.content);
  // The three characters share one list, because any of them may be the one played.
  const std::vector<std::string> playerClips = {"Walk_Forward", "Run",     "RunSword", "Walk_Backward",
                                                "Idle",         "Swim",    "swimIdle", "Hit",
                                                "PickUp",       "Change_Weapon", "BlastDeath"};
  const std::vector<std::pair<std::string, std::vector<std::string>>> models = {
      {"templates/players/lion.json", playerClips},
      {"templates/players/wolf.json", playerClips},
      {"templates/players/bear.json", playerClips},
      {"templates/animals/deer.json", {"idle1", "idle2", "run", "death"}},
      {"templates/animals/rabbit.json", {"idle1", "idle2", "run", "death"}},
      {"templates/animals/goat.json", {"idle1", "idle2", "run", "death"}},
      {"templates/animals/crocodile.json", {"idle1", "idle2", "swim", "biteLow"}}};
  for (const auto& [file, clips] : models) {
    SceneObject* o = builder.instantiate(file, glm::vec3(0.f), glm::quat(1.f, 0.f, 0.f, 0.f));
    auto* anim = o->get<Animator>();
    // Stops here because the next line uses the animator; a missing clip only adds a failure, so
    // one run lists them all.
    ASSERT_NE(anim, nullptr) << file;
    for (const auto& c : clips) EXPECT_TRUE(anim->hasClip(c)) << file << " lacks " << c;
  }
}

class LevelScene : public ::testing::Test {
 protected:
  void SetUp() override { world.load("Level"); }
  // Finds an object from a path that begins with a root's name. "World/Tile" matches the root
  // "World", and "Tile" is looked up below it. The slash is part of the comparison, so a root
  // named "Wor" would not match. Null means no root fits or the child is not there.
  SceneObject* at(const std::string& path) {
    for (SceneObject* r : world.runtime.roots()) {
      if (path == r->name()) return r;
      if (path.rfind(r->name() + "/", 0) == 0) return r->findChild(path.substr(r->name().size() + 1));
    }
    return nullptr;
  }
  // Counts the root itself and everything below it, without asking whether an object is active,
  // which matters because the stories are switched off at load.
  int countTagged(SceneObject* root, const std::string& tag) {
    int n = root->compareTag(tag) ? 1 : 0;
    for (SceneObject* c : root->children()) n += countTagged(c, tag);
    return n;
  }
  test::TestWorld world;
};

TEST_F(LevelScene, RootsComeInTheAgreedOrder) {
  std::vector<std::string> names;
  // Persistent roots are passed over, since only the order of the others is agreed.
  for (SceneObject* r : world.runtime.roots())
    if (!r->persistent()) names.push_back(r->name());
  EXPECT_EQ(names, (std::vector<std::string>{"GameManager", "UI", "World", "Main Camera"}));
  SceneObject* camera = at("Main Camera");
  EXPECT_NE(camera->get<FollowCamera>(), nullptr);
  SceneObject* tile = at("World/Tile");
  ASSERT_NE(tile, nullptr);
  EXPECT_NE(tile->get<WaterSurface>(), nullptr);
}

TEST_F(LevelScene, CharactersCarryHandToolsAndCameraAnchor) {
  auto* level = at("GameManager")->get<LevelManager>();
  // Must stop the test when it fails, as the loop indexes Players up to 2.
  ASSERT_EQ(level->Players.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    SceneObject* p = at("World/Players/Player" + std::to_string(i));
    ASSERT_NE(p, nullptr);
    // Compares the objects themselves, so slot i of the controller must hold Player i and not
    // merely some character.
    EXPECT_EQ(level->Players[i].get(), p);
    EXPECT_EQ(p->tag(), "Player");
    EXPECT_FALSE(p->activeSelf());
    SceneObject* hand = p->findChild("Hand");
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(p->get<PlayerMovementControl>()->Hand.get(), hand);
    // The hand, both tools and their volumes start switched off, so a freshly loaded character
    // shows no tool and its tools touch nothing.
    EXPECT_FALSE(hand->activeSelf());
    ASSERT_EQ(hand->childCount(), 2u);
    // The order counts as well as the tags: the axe comes first, then the hammer.
    EXPECT_EQ(hand->child(0)->tag(), "axe");
    EXPECT_EQ(hand->child(1)->tag(), "hammer");
    for (SceneObject* tool : hand->children()) {
      EXPECT_FALSE(tool->activeSelf());
      EXPECT_FALSE(tool->get<BoxVolume>()->enabled());
    }
    EXPECT_NE(p->findChild("CameraAnchor"), nullptr);
  }
}

// The four amounts are lower limits, while the three flags must match exactly, so an unwanted
// finish zone, destination or crocodile fails too. Story 10, for instance, asks for at least 4
// animals and 4 medicines, a destination and a crocodile, and no finish zone.
struct StoryNeeds {
  int number;
  int wood, rock, hunt, medicine;  // at least this many, spare included
  bool finish, destination, crocodile;
};

void PrintTo(const StoryNeeds& s, std::ostream* os) { *os << "story " << s.number; }

class StoryContent : public LevelScene, public ::testing::WithParamInterface<StoryNeeds> {};

TEST_P(StoryContent, HoldsWhatItsMissionNeeds) {
  const StoryNeeds s = GetParam();
  auto* level = at("GameManager")->get<LevelManager>();
  SceneObject* story = at("World/Stories/Story" + std::to_string(s.number));
  ASSERT_NE(story, nullptr);
  // Stories are numbered from 1 and the lists from 0, so story 5 is child 4 and uses spawn point
  // 4.
  EXPECT_EQ(level->StoryContainer->child(size_t(s.number - 1)), story);
  EXPECT_FALSE(story->activeSelf());
  EXPECT_EQ(level->PlayerSpawnPoint.at(size_t(s.number - 1)).get(), story->findChild("SpawnPoint"));

  EXPECT_GE(countTagged(story, "tree"), s.wood);
  EXPECT_GE(countTagged(story, "rock"), s.rock);
  // Any mix of the three animals will do: two deer, one rabbit and one goat make the 4 that story
  // 3 needs.
  EXPECT_GE(countTagged(story, "deer") + countTagged(story, "rabbit") + countTagged(story, "goat"), s.hunt);
  EXPECT_GE(countTagged(story, "medicine") + countTagged(story, "reward"), s.medicine);
  // Here the "wild" tag stands for the crocodile.
  EXPECT_EQ(countTagged(story, "wild") > 0, s.crocodile);
  EXPECT_EQ(story->findChild("FinishZone") != nullptr, s.finish);
  SceneObject* destination = story->findChild("Destination");
  EXPECT_EQ(destination != nullptr, s.destination);
  if (destination) {
    EXPECT_FALSE(destination->activeSelf());
    EXPECT_EQ(destination->tag(), "Complete");
    EXPECT_TRUE(destination->get<BoxVolume>()->isTrigger);
  }

  // Every animal has two patrol points or more, with names no other point of the story shares.
  std::set<std::string> names;
  // Looks only at the story's direct children, so an animal nested deeper would not be examined.
  for (SceneObject* c : story->children()) {
    auto* ai = c->get<AnimalsAI>();
    if (!ai) continue;
    EXPECT_GE(ai->PatrollingPoints.size(), 2u) << c->name();
    // insert reports false for a name already in the set, so a point shared by two animals or
    // listed twice by one is caught.
    for (const auto& p : ai->PatrollingPoints) EXPECT_TRUE(names.insert(p->name()).second) << p->name();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Stories, StoryContent,
    ::testing::Values(StoryNeeds{1, 0, 0, 0, 0, true, false, false}, StoryNeeds{2, 5, 4, 0, 0, false, false, false},
                      StoryNeeds{3, 0, 0, 4, 0, false, false, false}, StoryNeeds{4, 0, 0, 0, 0, true, false, false},
                      StoryNeeds{5, 0, 0, 0, 3, false, true, false}, StoryNeeds{6, 0, 0, 7, 0, false, true, false},
                      StoryNeeds{7, 6, 4, 0, 0, false, true, false}, StoryNeeds{8, 0, 0, 0, 2, false, true, true},
                      StoryNeeds{9, 0, 0, 4, 0, false, false, true}, StoryNeeds{10, 0, 0, 4, 4, false, true, true}));

TEST_F(LevelScene, DestinationsAreWiredIntoTheLevelController) {
  auto* level = at("GameManager")->get<LevelManager>();
  // These five are the stories whose table row asks for a destination; StoryContent checks that
  // each one exists.
  EXPECT_EQ(level->DestinationLevel5.get(), at("World/Stories/Story5/Destination"));
  EXPECT_EQ(level->DestinationLevel6.get(), at("World/Stories/Story6/Destination"));
  EXPECT_EQ(level->DestinationLevel7.get(), at("World/Stories/Story7/Destination"));
  EXPECT_EQ(level->DestinationLevel8.get(), at("World/Stories/Story8/Destination"));
  EXPECT_EQ(level->DestinationLevel10.get(), at("World/Stories/Story10/Destination"));
  // One starting angle for each of the ten stories.
  EXPECT_EQ(level->PlayerYAngle.size(), 10u);
}

}  // namespace
}  // namespace wt
