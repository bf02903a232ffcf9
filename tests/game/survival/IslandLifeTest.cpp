// The island's life in the survival mode, on the small test level with tuning files of the
// test's own: zones keep their wildlife within the caps and refill once the respawn delays pass,
// newcomers never appear in the player's sight; nights slow the grazers and embolden the
// crocodile; broken obstacles grow back only where nobody sees or stands; a landmine is marked on
// the minimap once seen. Runs are seeded and step a fixed 1/60 s, so each one repeats exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/nav/NavigationAgent.h"
#include "engine/physics/ShapeVolumes.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TemplateRef.h"
#include "game/survival/MineSightings.h"
#include "game/survival/Regrowth.h"
#include "game/survival/SurvivalClock.h"
#include "game/survival/WildlifeTuning.h"
#include "game/survival/WildlifeZones.h"
#include "game/world/AnimalsAI.h"
#include "game/world/Destructible.h"
#include "game/world/MiniLevel.h"

namespace wt {
namespace {

using nlohmann::json;

// The game's day made a minute long: sunrise 15 s after midnight, dusk at 45 s; the run starts at 18 s.
std::string minuteDay() {
  std::ifstream in(std::string(WT_CONTENT_DIR) + "/survival/day.json");
  json day = json::parse(in);
  day.merge_patch({{"dayLengthSeconds", 60}, {"startFraction", 0.3}, {"sunriseFraction", 0.25}, {"duskFraction", 0.75}});
  return day.dump();
}
constexpr float kDayLength = 60.f;
constexpr float kSight = 12.f;

// Three meadows of the test level's corners and its pond; the player at the origin sees none.
const char* kWildlife = R"({
  "sightDistance": 12, "clearance": 2, "retrySeconds": 0.5, "spawnTries": 8,
  "night": {"landSpeedFactor": 0.5, "restSeconds": 45, "wildSpeedFactor": 1.5, "chaseRadius": 11},
  "kinds": {
    "deer": {"template": "templates/animals/deer.json", "respawnSeconds": 8},
    "goat": {"template": "templates/animals/goat.json", "respawnSeconds": 7},
    "rabbit": {"template": "templates/animals/rabbit.json", "respawnSeconds": 6},
    "crocodile": {"template": "templates/animals/crocodile.json", "respawnSeconds": 12}},
  "zones": [
    {"name": "Meadow", "area": "land", "center": [-24, 24], "radius": 8,
     "patrol": [[-28, 24], [-20, 24], [-24, 28]], "caps": {"deer": 2, "rabbit": 1}},
    {"name": "Field", "area": "land", "center": [-24, -24], "radius": 8,
     "patrol": [[-28, -24], [-20, -20], [-24, -28]], "caps": {"goat": 2}},
    {"name": "Glade", "area": "land", "center": [24, 26], "radius": 8,
     "patrol": [[20, 26], [28, 26], [24, 30]], "caps": {"rabbit": 1, "deer": 1}},
    {"name": "Pond", "area": "water", "center": [16, 0], "radius": 6,
     "patrol": [[12, -3], [20, 3], [16, 0]], "caps": {"crocodile": 1}}]})";

struct ZoneDisc {
  glm::vec2 center;
  float radius;
};
const std::map<std::string, ZoneDisc> kZones = {{"Meadow", {{-24, 24}, 8}},
                                                {"Field", {{-24, -24}, 8}},
                                                {"Glade", {{24, 26}, 8}},
                                                {"Pond", {{16, 0}, 6}}};

class IslandLife : public test::MiniLevel {
 protected:
  void writeContent(const std::string& path, const std::string& text) { w.world.temp.write("content/" + path, text); }

  // The test level with the clock, the wildlife and an axe to hunt with, plus `props`.
  void buildIsland(json props = json::array()) {
    writeContent("survival/day.json", minuteDay());
    writeContent("survival/test_wildlife.json", kWildlife);
    props.push_back({{"name", "SurvivalClock"}, {"components", {{{"type", "SurvivalClock"}}}}});
    props.push_back({{"name", "Wildlife"},
                     {"components", {{{"type", "WildlifeZones"}, {"tuning", "survival/test_wildlife.json"}}}}});
    props.push_back({{"name", "TestAxe"}, {"tag", "axe"}});
    build(props);
    wildlife = find("Wildlife")->get<WildlifeZones>();
    clock = find("SurvivalClock")->get<SurvivalClock>();
  }

  // Living animals (not dying), as the wildlife keeps them.
  std::vector<SceneObject*> animals() {
    std::vector<SceneObject*> out;
    for (SceneObject* o : find("Wildlife")->children()) {
      const auto* body = o->get<CapsuleVolume>();
      if (o->get<AnimalsAI>() && body && body->enabled()) out.push_back(o);
    }
    return out;
  }
  static std::string zoneOf(const SceneObject* animal) { return animal->name().substr(0, animal->name().find('_')); }

  // The kill as a strike of the axe delivers it.
  void kill(SceneObject* animal) { animal->get<AnimalsAI>()->onCollisionBegin(*find("TestAxe")); }

  void untilClock(float runSeconds) {
    while (clock->runSeconds() < runSeconds - 1e-4) frames(1);
  }

  WildlifeZones* wildlife = nullptr;
  SurvivalClock* clock = nullptr;
};

TEST_F(IslandLife, TenDaysOfHuntingKeepEveryZoneWithinItsCapAndRefillOutOfSight) {
  buildIsland();
  // Each day the player stands somewhere else (the origin sees no zone, a zone's centre sees all
  // of it) and hunts through the morning; the afternoon is quiet.
  const std::vector<glm::vec2> stands = {{0, 0}, {-24, 24}, {-24, -24}, {24, 26}};
  std::set<std::string> known;  // newcomers' names are never reused
  frames(1);
  ASSERT_TRUE(wildlife->ready());
  for (SceneObject* a : animals()) known.insert(a->name());  // the opening population, there all along
  EXPECT_EQ(known.size(), 8u);
  int kills = 0, newcomers = 0;
  for (int day = 0; day < 10; ++day) {
    const glm::vec2 stand = stands[static_cast<size_t>(day) % stands.size()];
    place(stand.x, stand.y);
    const float dayStart = day * kDayLength;
    while (clock->runSeconds() < dayStart + kDayLength - 1e-4) {
      const float t = static_cast<float>(clock->runSeconds()) - dayStart;
      frames(1);
      for (const WildlifeZones::Census& c : wildlife->census()) {
        ASSERT_LE(c.living, c.cap) << c.zone << " " << c.kind << ", day " << day + 1 << " at " << t << " s";
      }
      for (SceneObject* a : animals()) {
        const ZoneDisc& zone = kZones.at(zoneOf(a));
        const float fromCentre = glm::distance(glm::vec2(a->position().x, a->position().z), zone.center);
        ASSERT_LT(fromCentre, zone.radius + 1.5f) << a->name() << " strayed from its zone, day " << day + 1;
        if (known.insert(a->name()).second) {
          ++newcomers;
          ASSERT_GE(test::horizontalDistance(a->position(), player->position()), kSight)
              << a->name() << " appeared in sight, day " << day + 1 << " at " << t << " s";
        }
      }
      // A kill every five seconds of the morning, round the zones.
      const int frame = static_cast<int>(rt().time().frameCount);
      if (t < 25.f && frame % 300 == 0) {
        std::vector<SceneObject*> living;
        for (SceneObject* a : animals())
          if (!a->compareTag("wild")) living.push_back(a);  // tools do nothing to the crocodile
        if (!living.empty()) {
          kill(living[static_cast<size_t>(kills) % living.size()]);
          ++kills;
        }
      }
    }
    // The longest respawn delay has passed since the last kill: every zone out of the player's
    // sight is full again, and the one the player stands in has had no newcomer.
    for (const WildlifeZones::Census& c : wildlife->census()) {
      const ZoneDisc& zone = kZones.at(c.zone);
      const bool inSight = glm::distance(stand, zone.center) + zone.radius < kSight;
      if (!inSight) {
        EXPECT_EQ(c.living, c.cap) << c.zone << " " << c.kind << " at the end of day " << day + 1;
      }
    }
  }
  EXPECT_EQ(clock->day(), 11);
  EXPECT_GE(kills, 40);
  int missing = 0;
  for (const WildlifeZones::Census& c : wildlife->census()) missing += c.cap - c.living;
  EXPECT_EQ(newcomers + missing, kills) << "every kill replaced, or waiting for the player to look away";
}

TEST_F(IslandLife, NightSlowsTheGrazersAndEmboldensTheCrocodile) {
  buildIsland();
  struct Look {
    float speed, rest, reach;
  };
  const auto look = [&]() {
    std::map<std::string, Look> out;
    for (SceneObject* a : animals()) {
      const auto* ai = a->get<AnimalsAI>();
      out[a->name()] = {a->get<NavigationAgent>()->speed, ai->RestSeconds, ai->ChaseRadius};
    }
    return out;
  };
  untilClock(10.f);  // morning
  ASSERT_FALSE(clock->isNight());
  const auto day = look();
  ASSERT_EQ(day.size(), 8u) << "every zone filled";
  untilClock(35.f);  // after dusk
  ASSERT_TRUE(clock->isNight());
  const auto night = look();
  for (const auto& [name, d] : day) {
    ASSERT_TRUE(night.count(name)) << name;
    const Look& n = night.at(name);
    if (name.rfind("Pond_", 0) == 0) {
      EXPECT_FLOAT_EQ(n.speed, d.speed * 1.5f) << name;
      EXPECT_FLOAT_EQ(n.reach, 11.f) << name;
      EXPECT_FLOAT_EQ(d.reach, AnimalsAI::kChaseRadius) << name;
    } else {
      EXPECT_FLOAT_EQ(n.speed, d.speed * 0.5f) << name;
      EXPECT_FLOAT_EQ(n.rest, 45.f) << name;
      EXPECT_FLOAT_EQ(d.rest, AnimalsAI::kRestSeconds) << name;
    }
  }
  untilClock(60.f);  // the next morning: as in the stories again
  ASSERT_FALSE(clock->isNight());
  for (const auto& [name, l] : look()) {
    if (!day.count(name)) continue;
    EXPECT_FLOAT_EQ(l.speed, day.at(name).speed) << name;
    EXPECT_FLOAT_EQ(l.rest, day.at(name).rest) << name;
    EXPECT_FLOAT_EQ(l.reach, day.at(name).reach) << name;
  }
}

// What the island looks like after a run of 40 s with one kill: the same seed, the same island.
std::string islandAfterARun() {
  struct Run : IslandLife {
    void TestBody() override {}
    std::string go() {
      buildIsland();
      untilClock(10.f);
      kill(animals().front());  // the meadow's first deer
      untilClock(40.f);
      std::ostringstream out;
      for (SceneObject* a : animals()) out << a->name() << " " << a->position().x << " " << a->position().z << "\n";
      return out.str();
    }
  };
  Run run;
  return run.go();
}

TEST(IslandLifeRuns, RepeatExactly) {
  const std::string first = islandAfterARun();
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(islandAfterARun(), first);
}

// ---- regrowth

json regrowthProp() {
  return {{"name", "Regrowth"}, {"components", {{{"type", "Regrowth"}, {"tuning", "survival/test_regrowth.json"}}}}};
}

// One tree at (-10, -10), back 10 s after it is gone; hidden farther than 15 units, taken within 1.5.
const char* kRegrowth = R"({"sightDistance": 15, "clearance": 1.5, "retrySeconds": 0.5,
  "kinds": {"tree": {"template": "templates/props/tree.json", "regrowSeconds": 10}},
  "spots": {"tree": [[-10, -10]]}})";

struct Blocker {
  const char* what;
  glm::vec2 player;  // where the player stands while the tree should grow
  bool deerOnSpot;
  bool grows;
};
void PrintTo(const Blocker& b, std::ostream* os) { *os << b.what; }

class RegrowthCase : public IslandLife, public ::testing::WithParamInterface<Blocker> {};

TEST_P(RegrowthCase, ABrokenTreeGrowsBackOnlyUnseenAndUntrodden) {
  const Blocker b = GetParam();
  writeContent("survival/test_regrowth.json", kRegrowth);
  json props = json::array({regrowthProp()});
  if (b.deerOnSpot) {
    props.push_back({{"template", "templates/animals/deer.json"},
                     {"name", "StillDeer"},
                     {"position", {-10.6, 0, -10}},
                     {"components",
                      {{{"type", "AnimalsAI"}, {"PatrollingPoints", json::array({"World/Props/StillDeer"})}},
                       {{"type", "NavigationAgent"}, {"speed", 0}}}}});
  }
  build(props);
  auto* regrowth = find("Regrowth")->get<Regrowth>();
  ASSERT_EQ(regrowth->standing(), 1);
  SceneObject* tree = regrowth->spots()[0].obstacle.get();
  ASSERT_NE(tree, nullptr);
  const glm::vec3 spot = tree->position();

  SceneObject* axe = rt().createObject("Axe");
  axe->setTag("axe");
  tree->get<Destructible>()->onCollisionBegin(*axe);
  seconds(5.1f);  // the pieces are gone with it
  ASSERT_EQ(regrowth->standing(), 0);

  place(30, 30);  // far off while the delay runs: nothing comes back early
  seconds(9.5f);
  EXPECT_EQ(regrowth->standing(), 0) << "before the delay";
  place(b.player.x, b.player.y);
  seconds(3.f);
  EXPECT_EQ(regrowth->standing(), b.grows ? 1 : 0);

  if (!b.grows) {
    // Out of sight and clear again, it grows at the next try.
    place(30, 30);
    if (b.deerOnSpot) find("StillDeer")->setPosition({-10.f, 0.f, 20.f});
    seconds(1.f);
    EXPECT_EQ(regrowth->standing(), 1);
  }
  SceneObject* grown = regrowth->spots()[0].obstacle.get();
  ASSERT_NE(grown, nullptr);
  EXPECT_NE(grown, tree);
  EXPECT_LT(test::horizontalDistance(grown->position(), spot), 1e-3f);
  EXPECT_GE(test::horizontalDistance(grown->position(), player->position()), 15.f);
}

INSTANTIATE_TEST_SUITE_P(Blockers, RegrowthCase,
                         ::testing::Values(Blocker{"nobody near", {30, 30}, false, true},
                                           Blocker{"the player on the spot", {-10, -10}, false, false},
                                           Blocker{"the player in sight", {-10, 2}, false, false},
                                           Blocker{"the player just out of sight", {-10, 5.5f}, false, true},
                                           Blocker{"a deer on the spot", {30, 30}, true, false}));

// ---- landmines

TEST_F(IslandLife, ASeenLandmineIsMarkedAndStaysMarkedAnUnseenOneIsNot) {
  writeContent("survival/test_mines.json", R"({"template": "templates/items/landmine.json", "sightDistance": 6,
    "marker": {"color": [0.9, 0.15, 0.1, 1], "size": 8, "shape": "square"}, "at": [[0, -4], [-20, -20]]})");
  build(json::array(
      {{{"name", "Mines"}, {"components", {{{"type", "MineSightings"}, {"tuning", "survival/test_mines.json"}}}}}}));
  auto* sightings = find("Mines")->get<MineSightings>();
  ASSERT_EQ(sightings->mines().size(), 2u);
  SceneObject* near = sightings->mines()[0].object.get();
  SceneObject* far = sightings->mines()[1].object.get();
  frames(2);
  ASSERT_NE(near->get<MinimapMarker>(), nullptr) << "4 units off: seen";
  EXPECT_TRUE(near->get<MinimapMarker>()->activeAndEnabled());
  EXPECT_FALSE(near->get<MinimapMarker>()->removed());
  EXPECT_EQ(far->get<MinimapMarker>(), nullptr) << "28 units off: unseen";

  place(-20, -13.9f);  // 6.1 units: still not seen
  frames(2);
  EXPECT_EQ(far->get<MinimapMarker>(), nullptr);
  place(-20, -14.1f);
  frames(2);
  ASSERT_NE(far->get<MinimapMarker>(), nullptr);
  place(30, 30);
  frames(2);
  EXPECT_TRUE(near->get<MinimapMarker>()->activeAndEnabled()) << "once seen, marked for good";
  EXPECT_TRUE(far->get<MinimapMarker>()->activeAndEnabled());
}

// ---- the island's own tuning

// The game's files in the survival scene: every zone fills to its caps at once, each animal on its
// own ground (land or water) inside its zone, every regrowth spot standing, every mine laid.
TEST(TheIsland, FillsEveryZoneOnItsOwnGround) {
  test::WorldSystems w;
  w.world.load("Survival");
  auto* wildlife = w.world.component<WildlifeZones>("Wildlife");
  ASSERT_NE(wildlife, nullptr);
  for (int i = 0; i < 60 && !wildlife->ready(); ++i) w.world.frames(1);
  w.world.frames(2);
  const WildlifeTuning tuning = WildlifeTuning::read(w.world.content, "survival/wildlife.json");
  ASSERT_TRUE(wildlife->full());
  EXPECT_EQ(wildlife->census().size(), 14u);
  const NavMesh& ground = w.navigation.mesh();
  for (SceneObject* a : w.world.find("Wildlife")->children()) {
    if (!a->get<AnimalsAI>()) continue;
    const std::string zoneName = a->name().substr(0, a->name().find('_'));
    const auto zone = std::find_if(tuning.zones.begin(), tuning.zones.end(),
                                   [&](const WildlifeZone& z) { return z.name == zoneName; });
    ASSERT_NE(zone, tuning.zones.end()) << a->name();
    EXPECT_LE(glm::distance(glm::vec2(a->position().x, a->position().z), zone->center), zone->radius) << a->name();
    EXPECT_TRUE(ground.isOnArea(a->position(), zone->areaMask)) << a->name() << " off its ground";
  }
  for (const WildlifeZone& zone : tuning.zones) {
    for (const glm::vec2& p : zone.patrol) {
      const auto onGround = ground.nearestPoint({p.x, 5.f, p.y}, zone.areaMask, {0.5f, 20.f, 0.5f});
      EXPECT_TRUE(onGround.has_value()) << zone.name << " patrol point " << p.x << ", " << p.y << " is off its ground";
    }
  }
  const auto* regrowth = w.world.component<Regrowth>("Regrowth");
  EXPECT_EQ(regrowth->standing(), static_cast<int>(regrowth->spots().size()));
  for (const Regrowth::Spot& spot : regrowth->spots()) {
    // Laid before the surface was built, so the animals walk round them.
    EXPECT_FALSE(ground.isOnArea(spot.position, NavArea::Land)) << spot.kind << " at " << spot.position.x << ", "
                                                                << spot.position.z << " is walked through";
  }
  EXPECT_EQ(w.world.component<MineSightings>("Landmines")->mines().size(), 4u);
}

// ---- tuning files

struct BadTuning {
  const char* what;
  const char* edit;  // JSON merged over the good file
  const char* error;
};
void PrintTo(const BadTuning& b, std::ostream* os) { *os << b.what; }

class WildlifeTuningFile : public ::testing::TestWithParam<BadTuning> {};

TEST_P(WildlifeTuningFile, AFaultIsNamedWithFileAndKey) {
  const BadTuning b = GetParam();
  test::TestWorld world;
  json file = json::parse(kWildlife);
  file.merge_patch(json::parse(b.edit));
  world.temp.write("content/survival/bad.json", file.dump());
  try {
    WildlifeTuning::read(world.content, "survival/bad.json");
    FAIL() << "read without complaint";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), std::string("survival/bad.json: ") + b.error);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, WildlifeTuningFile,
    ::testing::Values(
        BadTuning{"a negative sight", R"({"sightDistance": -1})", "sightDistance must be a number >= 0"},
        BadTuning{"no night", R"({"night": null})", "night is missing"},
        BadTuning{"an unknown template", R"({"kinds": {"deer": {"template": "templates/animals/elk.json"}}})",
                  "kinds.deer.template names no template: \"templates/animals/elk.json\""},
        BadTuning{"a path out of the content", R"({"kinds": {"deer": {"template": "../secret.json"}}})",
                  "kinds.deer.template names no template: \"../secret.json\""},
        BadTuning{"one patrol point", R"({"zones": [{"name": "Z", "area": "land", "center": [0, 0], "radius": 5,
                                          "patrol": [[0, 0]], "caps": {}}]})",
                  "zones[0].patrol needs at least two points"},
        BadTuning{"a point outside its zone", R"({"zones": [{"name": "Z", "area": "land", "center": [0, 0],
                                          "radius": 5, "patrol": [[0, 0], [9, 0]], "caps": {}}]})",
                  "zones[0].patrol[1] lies outside the zone"},
        BadTuning{"a cap of an unknown kind", R"({"zones": [{"name": "Z", "area": "land", "center": [0, 0],
                                          "radius": 5, "patrol": [[0, 0], [1, 0]], "caps": {"elk": 1}}]})",
                  "zones[0].caps.elk is not one of the kinds"},
        BadTuning{"a fractional cap", R"({"zones": [{"name": "Z", "area": "land", "center": [0, 0],
                                          "radius": 5, "patrol": [[0, 0], [1, 0]], "caps": {"deer": 1.5}}]})",
                  "zones[0].caps.deer must be a whole number from 0 to 1000"},
        BadTuning{"two zones of one name", R"({"zones": [
                    {"name": "Z", "area": "land", "center": [0, 0], "radius": 5, "patrol": [[0, 0], [1, 0]], "caps": {}},
                    {"name": "Z", "area": "land", "center": [9, 0], "radius": 5, "patrol": [[9, 0], [8, 0]], "caps": {}}]})",
                  "zones[1].name \"Z\" names two zones"},
        BadTuning{"an area that is neither", R"({"zones": [{"name": "Z", "area": "sky", "center": [0, 0],
                                          "radius": 5, "patrol": [[0, 0], [1, 0]], "caps": {}}]})",
                  "zones[0].area must be \"land\" or \"water\""}));

TEST(IslandTuning, TheGameFilesRead) {
  test::TestWorld world;
  const WildlifeTuning t = WildlifeTuning::read(world.content, "survival/wildlife.json");
  EXPECT_GE(t.zones.size(), 4u);
  for (const WildlifeZone& z : t.zones) EXPECT_FALSE(z.caps.empty()) << z.name;
}

}  // namespace
}  // namespace wt
