#pragma once
// The wildlife of the survival mode as content/survival/wildlife.json describes it: the kinds of
// animal with their templates and respawn delays, the zones of the island (a disc of land or
// water, its patrol points and a population cap per kind), where a newcomer may appear and how
// the animals change at night.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace wt {

class Content;

struct WildlifeKind {
  std::string name;          // "deer"
  std::string templatePath;  // "templates/animals/deer.json"
  float respawnSeconds = 60.f;  ///< from an animal's loss to its replacement. [scaled s, >= 0]
};

struct WildlifeZone {
  struct Cap {
    size_t kind;  // index in WildlifeTuning::kinds
    int cap;      ///< most animals of the kind living in the zone at once. [>= 0]
  };
  std::string name;
  uint32_t areaMask = 0;       // NavArea::Land or NavArea::Water: where its animals stand
  glm::vec2 center{0.f};       ///< [x, z], world units
  float radius = 10.f;         ///< [units, > 0]
  std::vector<glm::vec2> patrol;  // at least two points, each inside the zone
  std::vector<Cap> caps;
};

struct WildlifeTuning {
  std::vector<WildlifeKind> kinds;
  std::vector<WildlifeZone> zones;
  float sightDistance = 30.f;   ///< newcomers appear at least this far from the player. [units]
  float clearance = 2.f;        ///< and this far from any character. [units]
  float retrySeconds = 1.f;     ///< wait before trying again when no spot would do. [s, > 0]
  int spawnTries = 8;           ///< spots tried per attempt. [>= 1]
  struct Night {
    float landSpeedFactor = 0.5f;  ///< land animals' speed at night, times their day speed.
    float restSeconds = 40.f;      ///< land animals' rest at a patrol point at night. [s]
    float wildSpeedFactor = 1.3f;  ///< the crocodile's speed at night, times its day speed.
    float chaseRadius = 11.f;      ///< the crocodile's reach for a swimmer at night. [units]
  } night;

  // Throws std::runtime_error naming the file and the key at fault.
  static WildlifeTuning read(Content& content, const std::string& path);
};

}  // namespace wt
