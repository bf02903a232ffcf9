#pragma once
// A small level for the world's tests: the real HUD and level controller (the level scene's own
// fragments), a flat meadow with a pond named "Tile", one character of the game's templates and
// whatever props a test adds, with the physics and navigation systems running. The tutorial is
// kept out of the way, so a test drives the character itself.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/FadeTransition.h"
#include "engine/ui/MinimapMarker.h"
#include "game/level/GameUIControl.h"
#include "game/level/LevelManager.h"
#include "game/world/PlayerMovementControl.h"
#include "engine/world/WorldTestSupport.h"

namespace wt::test {

inline nlohmann::json levelFragment(const std::string& name) {
  std::ifstream in(std::string(WT_CONTENT_DIR) + "/../tools/level/fragments/" + name);
  nlohmann::json j = nlohmann::json::parse(in);
  return j.contains("objects") ? j["objects"][0] : j;
}

// The pond: a water surface at ground level over x 8..24, z -8..8.
inline constexpr float kPondX = 16.f, kPondHalf = 8.f;

class MiniLevel : public ::testing::Test {
 protected:
  // `props` are scene objects placed under "World/Props"; the character starts at the origin
  // facing -Z, switched on.
  void build(const nlohmann::json& props = nlohmann::json::array(), int story = 0,
             const std::string& character = "templates/players/lion.json") {
    nlohmann::json gm = levelFragment("game_manager.json");
    for (auto& c : gm["components"]) {
      if (c["type"] != "LevelManager") continue;
      c["Players"] = {"World/Players/Player0"};
      c["StoryContainer"] = "World/Stories";
      c["PlayerSpawnPoint"] = {"World/Stories/Spawn"};
      c["PlayerYAngle"] = {0};
    }
    nlohmann::json worldObjects = nlohmann::json::array({
        {{"name", "Ground"},
         {"components",
          {{{"type", "Terrain"}, {"size", 80}, {"flatCells", 40}},
           {{"type", "HeightFieldVolume"}},
           {{"type", "NavigationSurface"}, {"includeInactive", false}}}}},
        {{"name", "Tile"},
         {"position", {kPondX, 0, 0}},
         {"components", {{{"type", "WaterSurface"}, {"size", {2 * kPondHalf, 2 * kPondHalf}}}}}},
        {{"name", "Players"},
         {"children", {{{"template", character}, {"name", "Player0"}, {"position", {0, 0.02, 0}}}}}},
        {{"name", "Stories"}, {"children", {{{"name", "Spawn"}}}}},
        {{"name", "Props"}, {"children", props}}});
    nlohmann::json scene = {
        {"objects", {gm, levelFragment("hud.json"), {{"name", "World"}, {"children", worldObjects}}}}};
    rt().prefs().setInt("StorySelected", story);
    w.world.loadText(scene.dump());
    // The tutorial would start the story and move the character: not here.
    w.world.find("TutorialPanel")->setActive(false);
    level = w.world.component<LevelManager>("GameManager");
    hud = w.world.component<GameUIControl>("GameManager");
    player = w.world.find("Player0");
    control = player->get<PlayerMovementControl>();
    anim = player->get<Animator>();
    voice = player->get<AudioSource>();
    w.world.frames(1);
  }

  Runtime& rt() { return w.world.runtime; }
  SceneObject* find(const std::string& name) { return w.world.find(name); }
  void frames(int n) { w.world.frames(n); }
  void seconds(float s) { w.world.frames(static_cast<int>(s * 60.f + 0.5f)); }
  bool logged(const std::string& line) const {
    for (const auto& l : w.world.logLines)
      if (l == line) return true;
    return false;
  }
  int logCount(const std::string& line) const {
    int n = 0;
    for (const auto& l : w.world.logLines) n += l == line;
    return n;
  }
  // The clip of the character's sounds, one entry per play, in order.
  std::vector<std::string> playerSounds() const {
    std::vector<std::string> out;
    for (const auto& s : w.world.sounds)
      if (s.source == "Player0") out.push_back(s.clip);
    return out;
  }
  std::string fadeTarget() { return FadeTransition::obtain(rt()).running() ? FadeTransition::obtain(rt()).target() : ""; }

  // Presses the change-tool button `times` times, each to its end: 1 the axe, 2 the hammer.
  void changeTool(int times) {
    for (int i = 0; i < times; ++i) {
      hud->WeaponChangingButtonPressed();
      seconds(1.25f);
    }
  }
  // Presses hit and lets the whole action play out.
  void hit() {
    hud->IsHittingButtonPressed();
    seconds(1.25f);
  }

  // Holds the character still and facing `heading` at (x, z) on the ground.
  void place(float x, float z, float heading = 0.f) {
    player->setPosition({x, 0.f, z});
    player->setEulerAngles({0.f, heading, 0.f});
  }

  WorldSystems w;
  LevelManager* level = nullptr;
  GameUIControl* hud = nullptr;
  SceneObject* player = nullptr;
  PlayerMovementControl* control = nullptr;
  Animator* anim = nullptr;
  AudioSource* voice = nullptr;
};

}  // namespace wt::test
