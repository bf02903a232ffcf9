/*
 * Spawns an obstacle on every listed spot at creation, then checks the spots each frame for
 * references that have gone empty. Such a spot is marked as growing with a due time, and stands
 * again when grow succeeds. A spot that is due but in sight, occupied or not spawned gets a new
 * due time. Kinds are read before spots, since each spot's kind is checked against them.
 */
#include "game/survival/Regrowth.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Content.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TemplateRef.h"
#include "engine/world/Terrain.h"
#include "game/survival/IslandSight.h"
#include "game/survival/TuningFile.h"

namespace wt {

void Regrowth::describe(Fields& f) { f.field("tuning", &Regrowth::tuning); }

void Regrowth::onCreate() {
  Content* content = runtime().service<Content>();
  if (!content) throw std::runtime_error("no content to read " + tuning + " from");
  const TuningFile file(*content, tuning);
  const nlohmann::json& root = file.root();
  sightDistance_ = file.number(root, "", "sightDistance", 0.f);
  clearance_ = file.number(root, "", "clearance", 0.f);
  // The lower limit spaces out the checks on a blocked spot; with a retry of 0 they would run
  // every frame.
  retrySeconds_ = file.numberOr(root, "", "retrySeconds", 0.05f, retrySeconds_);
  for (const auto& [name, kind] : file.object(root, "", "kinds").items()) {
    const std::string where = tuningPath("kinds", name);
    Kind k{name, file.text(kind, where, "template"), file.number(kind, where, "regrowSeconds", 0.f)};
    if (!Content::isValidPath(k.templatePath) || !content->exists(k.templatePath))
      file.fail(tuningPath(where, "template"), "names no template: \"" + k.templatePath + "\"");
    kinds_.push_back(std::move(k));
  }
  const Terrain* terrain = runtime().findComponent<Terrain>();
  const nlohmann::json& spots = file.object(root, "", "spots");
  for (const auto& [kindName, points] : spots.items()) {
    bool known = false;
    for (const Kind& k : kinds_) known = known || k.name == kindName;
    const std::string where = tuningPath("spots", kindName);
    if (!known) file.fail(where, "is not one of the kinds");
    if (!points.is_array()) file.fail(where, "must be a list of ground points");
    for (size_t i = 0; i < points.size(); ++i) {
      const glm::vec2 g = file.groundPoint(points[i], tuningPath(where, i));
      spots_.push_back({kindName, {g.x, terrain ? terrain->heightAt(g.x, g.y) : 0.f, g.y}, {}, false, 0});
    }
  }
  // Stays false if the reading above throws, and update then does nothing.
  ready_ = true;
  // The run starts with every spot standing, wherever the player is.
  for (Spot& spot : spots_) grow(spot);
}

const Regrowth::Kind& Regrowth::kindOf(const Spot& spot) const {
  for (const Kind& k : kinds_)
    if (k.name == spot.kind) return k;
  return kinds_.front();  // every spot's kind was checked on reading
}

bool Regrowth::grow(Spot& spot) {
  // A random turn within one full circle, in radians, so obstacles of one kind do not all face the
  // same way.
  const float yaw = random().rangef(0.f, 6.2831853f);
  SceneObject* o = spawn(runtime(), TemplateRef{kindOf(spot).templatePath}, spot.position,
                         glm::angleAxis(yaw, glm::vec3(0.f, 1.f, 0.f)));
  spot.obstacle = o;
  // On false the obstacle stays empty. A spot that failed at creation is then treated by update as
  // if its obstacle had just gone.
  return o != nullptr;
}

void Regrowth::update() {
  if (!ready_) return;
  const double now = time().scaledTime;
  const SceneObject* player = nullptr;
  bool playerLooked = false;
  for (Spot& spot : spots_) {
    if (spot.obstacle) continue;
    if (!spot.growing) {
      // Just gone (the broken pieces go with it): the regrowth delay starts now.
      spot.growing = true;
      spot.dueAt = now + kindOf(spot).regrowSeconds;
    }
    if (spot.dueAt > now) continue;
    if (!playerLooked) {
      player = steeredCharacter(*this);
      playerLooked = true;
    }
    // characterNear walks every component, so it comes second and is skipped while the player can
    // see the spot.
    const bool hidden = !withinSight(player, spot.position, sightDistance_) &&
                        !characterNear(runtime(), spot.position, clearance_);
    if (hidden && grow(spot)) {
      spot.growing = false;
    } else {
      // Covers a blocked spot and a failed spawn alike: checked at 100 with a retry of 1 second,
      // the spot is due again at 101.
      spot.dueAt = now + retrySeconds_;
    }
  }
}

int Regrowth::standing() const {
  int n = 0;
  for (const Spot& s : spots_) n += static_cast<bool>(s.obstacle);
  return n;
}

void Regrowth::dumpState(nlohmann::json& out) const {
  out["standing"] = standing();
  out["spots"] = spots_.size();
}

}  // namespace wt
