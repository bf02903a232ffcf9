/*
 * Turns the wildlife JSON into a checked WildlifeTuning in one pass. Kinds are read before zones,
 * because a cap in a zone names a kind and is stored as that kind's index in the finished list. A
 * failed check throws, so a caller gets a complete value or none.
 */
#include "game/survival/WildlifeTuning.h"

#include <algorithm>

#include "engine/nav/NavMesh.h"
#include "engine/scene/Content.h"
#include "game/survival/TuningFile.h"

namespace wt {

WildlifeTuning WildlifeTuning::read(Content& content, const std::string& path) {
  const TuningFile file(content, path);
  const nlohmann::json& root = file.root();
  WildlifeTuning t;
  t.sightDistance = file.number(root, "", "sightDistance", 0.f);
  t.clearance = file.number(root, "", "clearance", 0.f);
  t.retrySeconds = file.numberOr(root, "", "retrySeconds", 0.05f, t.retrySeconds);
  // A count of 0 is raised to 1; with 0, the loop in WildlifeZones::freeSpot would never try a
  // spot and no animal would appear.
  t.spawnTries = std::max(1, file.count(root, "", "spawnTries"));

  const nlohmann::json& night = file.object(root, "", "night");
  t.night.landSpeedFactor = file.number(night, "night", "landSpeedFactor", 0.f);
  t.night.restSeconds = file.number(night, "night", "restSeconds", 0.f);
  t.night.wildSpeedFactor = file.number(night, "night", "wildSpeedFactor", 0.f);
  t.night.chaseRadius = file.number(night, "night", "chaseRadius", 0.f);

  const nlohmann::json& kinds = file.object(root, "", "kinds");
  // nlohmann::json iterates object keys in sorted order, so the indexes follow the names, not the
  // order in the file.
  for (const auto& [name, kind] : kinds.items()) {
    const std::string where = tuningPath("kinds", name);
    WildlifeKind k;
    k.name = name;
    k.templatePath = file.text(kind, where, "template");
    if (!Content::isValidPath(k.templatePath) || !content.exists(k.templatePath))
      file.fail(tuningPath(where, "template"), "names no template: \"" + k.templatePath + "\"");
    k.respawnSeconds = file.number(kind, where, "respawnSeconds", 0.f);
    t.kinds.push_back(std::move(k));
  }

  const nlohmann::json& zones = file.list(root, "", "zones");
  for (size_t i = 0; i < zones.size(); ++i) {
    const std::string where = tuningPath("zones", i);
    const nlohmann::json& z = zones[i];
    WildlifeZone zone;
    zone.name = file.text(z, where, "name");
    // Names must differ because patrol points are named after their zone and AnimalsAI recognises
    // its destination by name: two zones called "north" would both own a "northPatrol1".
    for (const WildlifeZone& other : t.zones)
      if (other.name == zone.name) file.fail(tuningPath(where, "name"), "\"" + zone.name + "\" names two zones");
    const std::string area = file.text(z, where, "area");
    if (area == "land") {
      zone.areaMask = NavArea::Land;
    } else if (area == "water") {
      zone.areaMask = NavArea::Water;
    } else {
      file.fail(tuningPath(where, "area"), "must be \"land\" or \"water\"");
    }
    // Indexing a const json with a missing key is undefined, so the lookup goes through find, and
    // a missing center reaches groundPoint as null.
    const auto centerIt = z.find("center");
    zone.center = file.groundPoint(centerIt == z.end() ? nlohmann::json() : *centerIt, tuningPath(where, "center"));
    zone.radius = file.number(z, where, "radius", 0.5f);

    const nlohmann::json& patrol = file.list(z, where, "patrol");
    if (patrol.size() < 2) file.fail(tuningPath(where, "patrol"), "needs at least two points");
    for (size_t p = 0; p < patrol.size(); ++p) {
      const std::string pointWhere = tuningPath(tuningPath(where, "patrol"), p);
      const glm::vec2 point = file.groundPoint(patrol[p], pointWhere);
      // The rim counts as inside: with center [0, 0] and radius 10, [6, 8] at distance 10 passes
      // and [8, 8] at about 11.3 fails.
      if (glm::distance(point, zone.center) > zone.radius) file.fail(pointWhere, "lies outside the zone");
      zone.patrol.push_back(point);
    }

    const std::string capsWhere = tuningPath(where, "caps");
    const nlohmann::json& caps = file.object(z, where, "caps");
    for (const auto& item : caps.items()) {
      const std::string& kindName = item.key();
      // The list's size stands for "not found", since no kind can have that index.
      size_t kind = t.kinds.size();
      for (size_t k = 0; k < t.kinds.size(); ++k)
        if (t.kinds[k].name == kindName) kind = k;
      if (kind == t.kinds.size()) file.fail(tuningPath(capsWhere, kindName), "is not one of the kinds");
      zone.caps.push_back({kind, file.count(caps, capsWhere, kindName.c_str())});
    }
    t.zones.push_back(std::move(zone));
  }
  return t;
}

}  // namespace wt
