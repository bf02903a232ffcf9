// The animals: a land animal dies from one strike of either tool and is counted; the crocodile
// chases a swimmer nearby and bites whoever it touches; patrols rest with alternating idles and
// never pick the point just reached.
#include <gtest/gtest.h>

#include <cmath>

#include "MiniLevel.h"
#include "engine/nav/NavigationAgent.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/ShapeVolumes.h"
#include "engine/prefs/PrefsStore.h"
#include "game/world/AnimalsAI.h"

namespace wt {
namespace {

using nlohmann::json;

// The volume is a trigger, so it reports an overlap without blocking whoever walks in. Its radius
// of 1.2 is what the arrival check in the rest test has to allow for.
json patrolPoint(const std::string& name, float x, float z) {
  return {{"name", name},
          {"position", {x, 0, z}},
          {"components", {{{"type", "SphereVolume"}, {"isTrigger", true}, {"radius", 1.2}}}}};
}

// An animal of the game's templates at (x, z), heading `heading`, patrolling `points` (paths
// below World/Props) at `speed`.
json animal(const std::string& kind, const std::string& name, float x, float z, std::vector<std::string> points,
            float speed, float heading = 0.f, const std::string& tag = "") {
  // The paths are looked up under World/Props, so each name in `points` must also be a patrolPoint
  // built into the same level. "FarA", for instance, becomes "World/Props/FarA".
  json paths = json::array();
  for (const auto& p : points) paths.push_back("World/Props/" + p);
  json a = {{"template", "templates/animals/" + kind + ".json"},
            {"name", name},
            {"position", {x, 0, z}},
            {"rotation", {0, heading, 0}},
            {"components",
             {{{"type", "AnimalsAI"}, {"PatrollingPoints", paths}}, {{"type", "NavigationAgent"}, {"speed", speed}}}}};
  // Set only when given, so that an empty tag leaves the one the template brings.
  if (!tag.empty()) a["tag"] = tag;
  return a;
}

// The name matters: the bite test looks for a sound whose source is "SoundManager".
json soundManager() {
  return {{"name", "SoundManager"},
          {"components", {{{"type", "AudioSource"}}, {{"type", "SoundManager"}, {"BiteSound", "sounds/fx/bite.wav"}}}}};
}

class Animals : public test::MiniLevel {
 protected:
  // A still animal right in front of the character, its patrol points far off.
  void standingAnimal(const std::string& kind, const std::string& tag = "") {
    // Speed 0 keeps the animal 1.7 units from the character, within a strike's reach, and the
    // patrol points lie over 40 units out, so no arrival disturbs the test.
    build(json::array({patrolPoint("FarA", -30, -30), patrolPoint("FarB", 30, -30),
                       animal(kind, "Beast", 0, -1.7f, {"FarA", "FarB"}, 0.f, 0.f, tag)}));
    beast = find("Beast");
    ai = beast->get<AnimalsAI>();
  }
  // Set by standingAnimal alone; tests that build their own level look their animals up. It is a
  // plain pointer, so once the animal may have been removed, ask find("Beast") instead.
  SceneObject* beast = nullptr;
  AnimalsAI* ai = nullptr;
};

struct Kill {
  const char* kind;
  const char* tag;  // empty: the template's own
  int tool;         // presses of the change-tool button: 1 the axe, 2 the hammer
  const char* key;  // the store counter raised, or empty
  const char* line; // the log line written, or empty
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Kill.
// The last row prints as "deer tagged boar by the axe".
void PrintTo(const Kill& k, std::ostream* os) { *os << k.kind << (*k.tag ? " tagged " : "") << k.tag << (k.tool == 1 ? " by the axe" : " by the hammer"); }

class AnimalKill : public Animals, public ::testing::WithParamInterface<Kill> {};

TEST_P(AnimalKill, OneStrikeKillsAndCountsOnce) {
  const Kill k = GetParam();
  standingAnimal(k.kind, k.tag);
  changeTool(k.tool);
  // The button is pressed directly and the time stepped by hand, so that the checks below see the
  // animal just after the blow, while it is still dying.
  hud->IsHittingButtonPressed();
  seconds(0.55f);  // into the striking window
  EXPECT_EQ(level->HuntedAnimal, 1);
  EXPECT_EQ(beast->get<Animator>()->currentClip(), "death");
  EXPECT_TRUE(beast->get<MinimapMarker>()->removed());
  EXPECT_FALSE(beast->get<CapsuleVolume>()->enabled());
  EXPECT_EQ(beast->get<NavigationAgent>()->speed, 0.f);
  if (*k.key) {
    EXPECT_EQ(rt().prefs().getInt(k.key), 1);
  }
  // The counters of the other kinds must stay at zero. For a deer that means Rabbit and Goat; for
  // the deer tagged "boar" the key is empty and matches none, so all three are checked.
  for (const char* key : {"Deer", "Rabbit", "Goat"}) {
    if (std::string(key) != k.key) {
      EXPECT_EQ(rt().prefs().getInt(key), 0) << key;
    }
  }
  if (*k.line) {
    EXPECT_TRUE(logged(k.line));
  }

  seconds(1.f);
  // A second full strike during the death: the count must stay at 1. The animal has to be there
  // after it and gone 0.75 s later, which brackets the moment of removal, so changing any of these
  // waits can break the test.
  hit();  // the dying animal no longer takes contacts
  EXPECT_EQ(level->HuntedAnimal, 1);
  ASSERT_NE(find("Beast"), nullptr);
  seconds(0.75f);
  EXPECT_EQ(find("Beast"), nullptr) << "removed 3 s after the kill";
}

// The last row gives the deer template another tag. The kill still raises HuntedAnimal but no
// stored counter, which shows that the counter follows the tag and not the template.
INSTANTIATE_TEST_SUITE_P(ToolsAndKinds, AnimalKill,
                         ::testing::Values(Kill{"deer", "", 1, "Deer", "1"}, Kill{"deer", "", 2, "Deer", "1"},
                                           Kill{"rabbit", "", 1, "Rabbit", "INSIDE"},
                                           Kill{"rabbit", "", 2, "Rabbit", "INSIDE"},
                                           Kill{"goat", "", 1, "Goat", ""}, Kill{"goat", "", 2, "Goat", ""},
                                           Kill{"deer", "boar", 1, "", ""}));

TEST_F(Animals, TheCrocodileShrugsOffTools) {
  // A unit farther off than the land animals stand, because touching the crocodile would bite the
  // character: here only the tool may reach it.
  build(json::array({patrolPoint("FarA", -30, -30), patrolPoint("FarB", 30, -30),
                     animal("crocodile", "Beast", 0, -2.7f, {"FarA", "FarB"}, 0.f, 180.f)}));
  changeTool(1);
  hit();
  EXPECT_EQ(level->HuntedAnimal, 0);
  EXPECT_TRUE(hud->isAlive) << "the tool touched it, the character did not";
  EXPECT_NE(find("Beast")->get<Animator>()->currentClip(), "death");
}

TEST_F(Animals, TheCrocodileChasesASwimmerCloserThanSeven) {
  const float x = test::kPondX;
  build(json::array({patrolPoint("PoolA", x + 5, -6), patrolPoint("PoolB", x + 5, 6),
                     animal("crocodile", "Croc", x + 7, 0, {"PoolA", "PoolB"}, 0.f)}));
  SceneObject* croc = find("Croc");
  auto* ai = croc->get<AnimalsAI>();
  auto* agent = croc->get<NavigationAgent>();
  // A few frames let the patrol choose its first destination, which is the one the loop below
  // restores and compares with.
  frames(5);
  const glm::vec3 patrolTarget = agent->destination();

  // The swimmer settles into the water first. Then, with no physics step between, it is put level
  // with the crocodile straight west of it and the crocodile looks once: the distance it measures
  // is exactly the gap, 7 itself and one float step closer.
  const float bound = AnimalsAI::kChaseRadius;
  for (const bool closer : {false, true}) {
    place(croc->position().x - 6.f, croc->position().z, 90.f);
    for (int i = 0; i < 10 && !control->IsOnWater; ++i) frames(1);
    ASSERT_TRUE(control->IsOnWater);
    // While settling, the swimmer is only 6 units away, so the crocodile may already be after it.
    // Restoring the patrol's destination makes any change seen below the work of the single
    // update.
    agent->setDestination(patrolTarget);
    const glm::vec3 crocAt = croc->position();
    glm::vec3 swimmerAt = crocAt - glm::vec3(bound, 0.f, 0.f);
    // The smallest step a float can take towards the crocodile. Height and z are equal, so the gap
    // depends on x alone; the asserts below confirm that rounding has left it at 7, or just under.
    if (closer) swimmerAt.x = std::nextafter(swimmerAt.x, crocAt.x);
    player->setPosition(swimmerAt);
    const float gap = glm::distance(swimmerAt, crocAt);
    if (closer) {
      ASSERT_LT(gap, bound);
    } else {
      ASSERT_EQ(gap, bound);
    }
    ai->update();
    EXPECT_EQ(ai->distance, gap);
    if (closer) {
      EXPECT_LT(test::horizontalDistance(agent->destination(), swimmerAt), 1e-4f) << "just inside the bound";
    } else {
      // The two outcomes cannot be confused: the swimmer is 7 units west of the crocodile and the
      // pool points 2 west and 6 to the side, so they lie about 7.8 units apart.
      EXPECT_LT(test::horizontalDistance(agent->destination(), patrolTarget), 0.05f) << "7 units is too far";
    }
  }
}

TEST_F(Animals, NoChaseOnLand) {
  build(json::array({patrolPoint("PoolA", test::kPondX, -6), patrolPoint("PoolB", test::kPondX, 6),
                     animal("crocodile", "Croc", test::kPondX, 0, {"PoolA", "PoolB"}, 0.f)}));
  auto* agent = find("Croc")->get<NavigationAgent>();
  frames(5);
  const glm::vec3 patrolTarget = agent->destination();
  place(test::kPondX - 8.f - 1.f, 0.f);  // a unit from the water's edge
  // Half a second of updates, in which the destination must stay the one taken before the player
  // moved.
  frames(30);
  EXPECT_LT(test::horizontalDistance(agent->destination(), patrolTarget), 0.05f);
}

TEST_F(Animals, TheBiteCatchesTheSwimmerInTheJaw) {
  const float x = test::kPondX;
  // The swimmer starts 5 units away, inside the chase bound of 7. At a speed of 2.4 that takes
  // about 2 s to close, well within the 300 frames allowed.
  build(json::array({soundManager(), patrolPoint("PoolA", x + 4, -6), patrolPoint("PoolB", x + 4, 6),
                     animal("crocodile", "Croc", x + 3, 0, {"PoolA", "PoolB"}, 2.4f, -90.f)}));
  place(x - 2.f, 0.f, 90.f);
  SceneObject* jaw = find("Croc")->get<AnimalsAI>()->CrocodileJaw.get();
  ASSERT_NE(jaw, nullptr);
  // Becoming a child of the jaw is the sign of the bite, so the loop stops on that very frame and
  // the checks below see its immediate effects.
  for (int i = 0; i < 300 && player->parent() != jaw; ++i) frames(1);
  ASSERT_EQ(player->parent(), jaw) << "bitten within 5 s";

  EXPECT_FALSE(hud->isAlive);
  EXPECT_EQ(find("Croc")->get<Animator>()->currentClip(), "biteLow");
  EXPECT_EQ(player->localPosition(), glm::vec3(0.f));
  // With the capsule off and the body kinematic, physics no longer pushes the player about, so it
  // can hang at the jaw's origin and be carried along.
  EXPECT_FALSE(player->get<CapsuleVolume>()->enabled());
  EXPECT_TRUE(player->get<RigidBody>()->isKinematic);
  bool bitSound = false;
  for (const auto& s : w.world.sounds) bitSound = bitSound || (s.source == "SoundManager" && s.clip == "sounds/fx/bite.wav");
  EXPECT_TRUE(bitSound);

  // It goes where the jaw goes.
  frames(30);
  EXPECT_LT(glm::distance(player->position(), jaw->position()), 1e-4f);
  seconds(1.f);
  EXPECT_EQ(fadeTarget(), "Failed");
}

TEST_F(Animals, TheNextPointIsNeverTheLastAndTheIdlesAlternate) {
  build(json::array({patrolPoint("A", -20, -20), patrolPoint("B", -10, -20), patrolPoint("C", 0, -20),
                     animal("goat", "Billy", -10, -25, {"A", "B", "C"}, 0.f)}));
  auto* ai = find("Billy")->get<AnimalsAI>();
  ASSERT_EQ(ai->idleAnim1, 1);
  int expectIdle = 2;
  // The generator is called directly, without walking or resting. With three points, a draw that
  // could repeat the last one would almost surely show within 300 tries.
  for (int i = 0; i < 300; ++i) {
    const int last = ai->CurrentPoint;
    ai->RandomNumberGenerator();
    ASSERT_NE(ai->CurrentPoint, last) << "draw " << i;
    ASSERT_GE(ai->CurrentPoint, 0);
    ASSERT_LT(ai->CurrentPoint, 3);
    ASSERT_EQ(ai->idleAnim1, expectIdle) << "draw " << i;
    // Swaps 2 and 1: 3 - 2 = 1, then 3 - 1 = 2.
    expectIdle = 3 - expectIdle;
  }
}

TEST_F(Animals, APatrolRestsTwentySecondsWithIdle2ThenIdle1) {
  // Either point is about 8.2 units from the start, under 3 s at speed 3, and the points are 16
  // apart, a little over 5 s. Both walks fit the 600 frames, or 10 s, that arriveAt allows.
  build(json::array({patrolPoint("RabbitA", -8, -12), patrolPoint("RabbitB", 8, -12),
                     animal("rabbit", "Bunny", 0, -14, {"RabbitA", "RabbitB"}, 3.f)}));
  SceneObject* rabbit = find("Bunny");
  auto* ai = rabbit->get<AnimalsAI>();
  auto* clip = rabbit->get<Animator>();
  EXPECT_EQ(clip->currentClip(), "run") << "the default clip until the first arrival";

  auto arriveAt = [&](const std::string& expectIdle) {
    // Taken before the walk, so the position is checked against the point the rabbit was heading
    // for. Leaving the "run" clip counts as the arrival.
    const std::string point = ai->CurrentDestination->name();
    for (int i = 0; i < 600 && clip->currentClip() == "run"; ++i) frames(1);
    EXPECT_EQ(clip->currentClip(), expectIdle);
    EXPECT_LT(test::horizontalDistance(rabbit->position(), find(point)->position()), 1.6f);
    return point;
  };
  const std::string first = arriveAt("idle2");
  // 19.9 s and then 0.2 s more straddle the 20 s rest. With only two points, the next destination
  // has to be the other one.
  seconds(19.9f);
  EXPECT_EQ(ai->CurrentDestination->name(), first) << "resting";
  seconds(0.2f);
  EXPECT_EQ(clip->currentClip(), "run");
  EXPECT_NE(ai->CurrentDestination->name(), first);
  arriveAt("idle1");
}

}  // namespace
}  // namespace wt
