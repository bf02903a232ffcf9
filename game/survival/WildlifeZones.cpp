/*
 * Keeps the zones stocked with animals up to their caps. start reads the tuning and looks up
 * navigation and terrain; the first update with a ready surface runs setUp, which creates the
 * patrol points and one slot per zone and kind. From then on update turns each lost animal into a
 * due time, and each due time back into an animal through trySpawn and freeSpot. In a slot, living
 * and due together add up to the cap after each update. applyTimeOfDay reads night_, which update
 * refreshes before it walks the slots.
 */
#include "game/survival/WildlifeZones.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavigationAgent.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/ShapeVolumes.h"
#include "engine/scene/Content.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TemplateRef.h"
#include "engine/world/Terrain.h"
#include "game/survival/IslandSight.h"
#include "game/survival/SurvivalClock.h"
#include "game/world/AnimalsAI.h"

namespace wt {

namespace {

constexpr float kPatrolPointRadius = 1.2f;  // the trigger an animal walks into to rest, as in the stories
// How far above or below the ground a spot of the surface may be and still be found. [units]
const glm::vec3 kSurfaceSearch{2.f, 6.f, 2.f};

}  // namespace

void WildlifeZones::describe(Fields& f) { f.field("tuning", &WildlifeZones::tuning); }

void WildlifeZones::start() {
  Content* content = runtime().service<Content>();
  if (!content) throw std::runtime_error("no content to read " + tuning + " from");
  tuning_ = WildlifeTuning::read(*content, tuning);
  navigation_ = runtime().subsystem<NavigationSystem>();
  terrain_ = runtime().findComponent<Terrain>();
}

void WildlifeZones::update() {
  if (!tuning_ || !navigation_) return;
  if (!setUp_) {
    // Patrol points and newcomers stand on the navigation surface, built when the level starts.
    if (!navigation_->ready()) return;
    setUp();
  }
  const double now = time().scaledTime;

  const SurvivalClock* clock = SurvivalClock::of(*this);
  // Without a clock it counts as day. Animals made by setUp in this same update took the day
  // values; if it is already night, the change from the initial false corrects them in the loop
  // below.
  const bool night = clock && clock->isNight();
  const bool nightChanged = night != night_;
  night_ = night;

  for (Slot& slot : slots_) {
    // i advances only past a kept animal, since a removal puts the last one in its place and that
    // one still has to be checked.
    for (size_t i = 0; i < slot.living.size();) {
      Animal& a = slot.living[i];
      const CapsuleVolume* body = a.body.get();
      if (a.object && body && body->enabled()) {
        if (nightChanged) applyTimeOfDay(a);
        ++i;
        continue;
      }
      // Killed (its body is off at once) or gone: a replacement is due after the kind's delay.
      slot.due.push_back(now + tuning_->kinds[slot.kind].respawnSeconds);
      slot.living[i] = slot.living.back();
      slot.living.pop_back();
    }
    for (double& due : slot.due) {
      if (due > now) continue;
      if (static_cast<int>(slot.living.size()) < slot.cap && trySpawn(slot, true)) {
        // Erasing here would upset the loop over the same vector, so the entry is marked and
        // removed after the loop.
        due = -1.0;  // taken
      } else {
        due = now + tuning_->retrySeconds;
      }
    }
    std::erase(slot.due, -1.0);
  }
}

void WildlifeZones::setUp() {
  setUp_ = true;
  const WildlifeTuning& t = *tuning_;
  patrolPoints_.resize(t.zones.size());
  for (size_t z = 0; z < t.zones.size(); ++z) {
    const WildlifeZone& zone = t.zones[z];
    for (size_t p = 0; p < zone.patrol.size(); ++p) {
      SceneObject* point = runtime().createObject(zone.name + "Patrol" + std::to_string(p + 1), &object());
      point->setPosition(onSurface(zone.patrol[p], zone.areaMask));
      auto* trigger = point->add<SphereVolume>();
      trigger->isTrigger = true;
      trigger->radius = kPatrolPointRadius;
      patrolPoints_[z].push_back(point);
    }
    for (const WildlifeZone::Cap& cap : zone.caps) {
      Slot slot;
      slot.zone = z;
      slot.kind = cap.kind;
      slot.cap = cap.cap;
      slot.living.reserve(static_cast<size_t>(cap.cap));
      slot.due.reserve(static_cast<size_t>(cap.cap));
      // The island starts full: what the player sees at the start was there all along, so only
      // later newcomers keep out of sight.
      for (int i = 0; i < cap.cap; ++i)
        if (!trySpawn(slot, false)) slot.due.push_back(time().scaledTime);
      slots_.push_back(std::move(slot));
    }
  }
}

glm::vec3 WildlifeZones::onSurface(glm::vec2 ground, uint32_t areaMask) const {
  // Over water the search starts at the water level instead of the bed: with the bed at -8 and the
  // water at 0, y is 0. From the bed, the surface could lie beyond the 6 units searched
  // vertically.
  const float y = terrain_ ? std::max(terrain_->heightAt(ground.x, ground.y), terrain_->waterLevel) : 0.f;
  const glm::vec3 guess{ground.x, y, ground.y};
  return navigation_->mesh().nearestPoint(guess, areaMask, kSurfaceSearch).value_or(guess);
}

std::optional<glm::vec3> WildlifeZones::freeSpot(const WildlifeZone& zone, bool unseen) {
  const SceneObject* player = unseen ? steeredCharacter(*this) : nullptr;
  for (int attempt = 0; attempt < tuning_->spawnTries; ++attempt) {
    const float angle = random().rangef(0.f, 6.2831853f);
    // The square root spreads spots evenly over the disc's area: a roll of 0.25 gives half the
    // radius, and the disc within half the radius holds a quarter of the area. The bare roll would
    // crowd spots at the center.
    const float along = zone.radius * std::sqrt(random().rangef(0.f, 1.f));
    const glm::vec2 ground = zone.center + along * glm::vec2(std::cos(angle), std::sin(angle));
    const float y = terrain_ ? std::max(terrain_->heightAt(ground.x, ground.y), terrain_->waterLevel) : 0.f;
    const auto spot = navigation_->mesh().nearestPoint({ground.x, y, ground.y}, zone.areaMask, kSurfaceSearch);
    if (!spot) continue;
    // The nearest surface point can lie sideways of the drawn one, so a draw near the rim may end
    // up outside the zone.
    if (glm::distance(glm::vec2(spot->x, spot->z), zone.center) > zone.radius) continue;
    if (withinSight(player, *spot, tuning_->sightDistance)) continue;
    if (characterNear(runtime(), *spot, tuning_->clearance)) continue;
    return spot;
  }
  return std::nullopt;
}

// Returns false without touching the slot, so the caller keeps or adds a due time for the missing
// animal; an animal enters the living list only once all its parts are found.
bool WildlifeZones::trySpawn(Slot& slot, bool unseen) {
  const WildlifeZone& zone = tuning_->zones[slot.zone];
  const WildlifeKind& kind = tuning_->kinds[slot.kind];
  const auto spot = freeSpot(zone, unseen);
  if (!spot) return false;
  const glm::quat heading = glm::angleAxis(random().rangef(0.f, 6.2831853f), glm::vec3(0.f, 1.f, 0.f));
  SceneObject* animal = spawn(runtime(), TemplateRef{kind.templatePath}, *spot, heading);
  if (!animal) return false;  // the spawn has logged why
  animal->setName(zone.name + "_" + kind.name + std::to_string(++spawned_));
  animal->setParent(&object());
  auto* ai = animal->get<AnimalsAI>();
  auto* legs = animal->get<NavigationAgent>();
  auto* body = animal->get<CapsuleVolume>();
  if (!ai || !legs || !body) {
    log().error(tuning + ": " + kind.templatePath + " is no animal (it needs AnimalsAI, NavigationAgent and CapsuleVolume)");
    runtime().destroyNow(animal);
    return false;
  }
  // Set before its first frame, so it heads for a point of its own zone from the start.
  ai->PatrollingPoints = patrolPoints_[slot.zone];
  Animal a;
  a.object = animal;
  a.body = body;
  a.legs = legs;
  a.ai = ai;
  // The day values come from the freshly spawned template and must be taken before applyTimeOfDay
  // overwrites them.
  a.daySpeed = legs->speed;
  a.dayRest = ai->RestSeconds;
  a.dayReach = ai->ChaseRadius;
  a.wild = animal->compareTag("wild");
  applyTimeOfDay(a);
  slot.living.push_back(a);
  return true;
}

// Works from the stored day values, so switching back and forth never compounds: a day speed of 4
// with factor 0.5 is 2 at night and 4 again by day. A killed animal doesn't get its speed back
// here, because update drops it on its disabled body first.
void WildlifeZones::applyTimeOfDay(Animal& a) const {
  NavigationAgent* legs = a.legs.get();
  AnimalsAI* ai = a.ai.get();
  if (!legs || !ai) return;
  const WildlifeTuning::Night& n = tuning_->night;
  if (a.wild) {
    legs->speed = a.daySpeed * (night_ ? n.wildSpeedFactor : 1.f);
    ai->ChaseRadius = night_ ? n.chaseRadius : a.dayReach;
  } else {
    legs->speed = a.daySpeed * (night_ ? n.landSpeedFactor : 1.f);
    ai->RestSeconds = night_ ? n.restSeconds : a.dayRest;
  }
}

// Counts the living lists as update left them; census checks the bodies again, so it already
// leaves out an animal killed since then.
bool WildlifeZones::full() const {
  if (!setUp_) return false;
  for (const Slot& slot : slots_)
    if (static_cast<int>(slot.living.size()) < slot.cap) return false;
  return true;
}

std::vector<WildlifeZones::Census> WildlifeZones::census() const {
  std::vector<Census> out;
  if (!tuning_) return out;
  for (const Slot& slot : slots_) {
    int living = 0;
    for (const Animal& a : slot.living) {
      const CapsuleVolume* body = a.body.get();
      living += a.object && body && body->enabled();
    }
    out.push_back({tuning_->zones[slot.zone].name, tuning_->kinds[slot.kind].name, living, slot.cap});
  }
  return out;
}

void WildlifeZones::dumpState(nlohmann::json& out) const {
  nlohmann::json zones = nlohmann::json::object();
  for (const Census& c : census()) zones[c.zone][c.kind] = {{"living", c.living}, {"cap", c.cap}};
  out["zones"] = std::move(zones);
  out["night"] = night_;
}

}  // namespace wt
