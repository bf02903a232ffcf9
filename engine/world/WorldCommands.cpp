/*
 * Moves the active character for scripts, either at once or by steering it along a path. Both
 * commands use the same search for their object, measured from where the character stands and
 * leaving the character out. goto finishes in one call: it picks a spot beside the target, brings
 * it to the ground, turns the character and stops its body. walk-to keeps its state in one WalkTo
 * object between steps; each step finds the character again, plans when due, tests for arrival and
 * time-out, then sets the stick.
 */
#include "engine/world/WorldCommands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/ScriptCommands.h"
#include "engine/input/InputState.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/ShapeVolumes.h"
#include "engine/world/StickSteering.h"
#include "engine/world/Terrain.h"

namespace wt {

namespace {

constexpr glm::vec3 kUp{0.f, 1.f, 0.f};
// The character's own half width and a hand's breadth, kept between it and what it is placed by.
constexpr float kStandOff = 0.7f;
constexpr glm::vec3 kGroundSearch{2.f, 6.f, 2.f};
constexpr glm::vec3 kPathSearch{3.f, 4.f, 3.f};
// walk-to plans again this often, so that a moving target or a push off the way is followed. [s]
constexpr double kReplanSeconds = 1.0;
// Standing this close to the end of the way is as near as it gets. [units]
constexpr float kPathEndReach = 0.35f;

float horizontalDistance(const glm::vec3& a, const glm::vec3& b) { return std::hypot(b.x - a.x, b.z - a.z); }

std::string describe(const glm::vec3& p) {
  char text[64];
  std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f)", p.x, p.y, p.z);
  return text;
}

// How far the object's solid volumes reach out from its position, horizontally.
float footprint(const SceneObject& o) {
  float reach = 0.f;
  const glm::vec3 s = glm::abs(o.lossyScale());
  for (const auto& c : o.components()) {
    if (!c->alive()) continue;
    if (const auto* b = dynamic_cast<const BoxVolume*>(c.get()); b && !b->isTrigger) {
      // Half the diagonal covers the box at any turn about the vertical: a 3 by 4 box at scale 1
      // reaches 2.5, plus the offset of its centre.
      reach = std::max(reach, glm::length(glm::vec2(b->size.x * s.x, b->size.z * s.z)) * 0.5f +
                                  glm::length(glm::vec2(b->center.x, b->center.z)));
    } else if (const auto* k = dynamic_cast<const CapsuleVolume*>(c.get()); k && !k->isTrigger) {
      reach = std::max(reach, k->radius * std::max(s.x, s.z) + glm::length(glm::vec2(k->center.x, k->center.z)));
    } else if (const auto* p = dynamic_cast<const SphereVolume*>(c.get()); p && !p->isTrigger) {
      reach = std::max(reach, p->radius * std::max(s.x, s.z) + glm::length(glm::vec2(p->center.x, p->center.z)));
    }
  }
  // An object without a solid box, capsule or sphere counts as 0.5 wide from its middle, so goto
  // stands 0.5 + 0.7 = 1.2 away from it.
  return reach > 0.f ? reach : 0.5f;
}

// The ground at (x, z) near height y: the navigation surface, else the terrain.
glm::vec3 groundNear(const Runtime& runtime, glm::vec3 p) {
  // The navigation surface may shift x and z as well as y, while the terrain changes only y. With
  // neither, p comes back unchanged.
  if (const auto* nav = runtime.subsystem<NavigationSystem>(); nav && nav->ready()) {
    if (auto q = nav->mesh().nearestPoint(p, NavArea::Any, kGroundSearch)) return *q;
  }
  if (const Terrain* t = Terrain::find(runtime)) p.y = t->heightAt(p.x, p.z);
  return p;
}

void faceTowards(SceneObject& o, const glm::vec3& target) {
  const glm::vec3 d = target - o.position();
  // Straight above or below the target there is no heading to take, so the rotation stays as it
  // is.
  if (d.x * d.x + d.z * d.z < 1e-8f) return;
  // Forward is -Z, hence the two minus signs: a target towards -Z gives an angle of 0, one towards
  // +X gives -90 degrees. The whole rotation is replaced, so any tilt is lost.
  o.setRotation(glm::angleAxis(std::atan2(-d.x, -d.z), kUp));
}

// One walk-to in progress: the way, the time it began and the next plan.
class WalkTo {
 public:
  WalkTo(Runtime& runtime, InputState& input) : runtime_(runtime), input_(input) {}

  // Runs one step of the walk and returns pending until it succeeds or fails. The first step must
  // come with first set, because that clears what the previous walk left behind.
  ScriptResult step(const ScriptCommand& cmd, bool first) {
    const std::string& name = cmd.args[0];
    if (first) {
      started_ = runtime_.time().unscaledTime;
      // So far in the past that the replan test below passes on the first step, which gives
      // steering_ a way before its last point is read.
      plannedAt_ = -1e9;
      target_ = nullptr;
    }
    SceneObject* character = activeCharacter(runtime_);
    if (!character) return fail("walk-to " + name + ": no active character (an object tagged \"Player\")");
    // Chosen once per walk: the target is followed if it moves, but a nearer object of the same
    // name that turns up later is ignored.
    if (first) target_ = nearestNamedOrTagged(runtime_, name, character->position(), character);
    SceneObject* target = target_.get();
    if (!target || !target->activeInHierarchy())
      return fail("walk-to " + name + ": no active object named or tagged \"" + name + "\"");
    const NavigationSystem* nav = runtime_.subsystem<NavigationSystem>();
    if (!nav || !nav->ready()) return fail("walk-to " + name + ": the scene has no navigation surface");

    const glm::vec3 at = character->position();
    const glm::vec3 goal = target->position();
    const double now = runtime_.time().unscaledTime;
    if (now - plannedAt_ >= kReplanSeconds) {
      plannedAt_ = now;
      std::vector<glm::vec3> way = nav->mesh().findPath(at, goal, NavArea::Any, kPathSearch);
      // An empty way must not reach steering_, since back() below needs at least one point.
      if (way.empty())
        return fail("walk-to " + name + ": no path from the character at " + describe(at) + " to \"" + name +
                    "\" at " + describe(goal));
      steering_.setPath(std::move(way));
    }
    const bool nearTarget = horizontalDistance(at, goal) <= kWalkToReach;
    const bool atWayEnd = horizontalDistance(at, steering_.path().back()) <= kPathEndReach;
    // Arrival is tested before the time-out, so a character that gets there on the last step still
    // succeeds.
    if (nearTarget || atWayEnd) {
      input_.releaseStickOverride();
      return ScriptResult::done();
    }
    const float timeout = cmd.args.size() > 1 ? cmd.number(1) : 60.f;
    if (now - started_ > timeout) {
      char text[96];
      std::snprintf(text, sizeof text, ": not reached within %g s (still %.1f units away)", timeout,
                    horizontalDistance(at, goal));
      return fail("walk-to " + name + text);
    }
    // The override stays set between steps, so each path that ends the walk has to release it.
    input_.setStickOverride(steering_.axes(at, character->forward()));
    return ScriptResult::pending();
  }

 private:
  // Failures go through here so that the stick is let go before the script hears of them.
  ScriptResult fail(std::string why) {
    input_.releaseStickOverride();
    return ScriptResult::failed(std::move(why));
  }

  Runtime& runtime_;
  InputState& input_;
  StickSteering steering_;
  Ref<SceneObject> target_;
  double started_ = 0;
  double plannedAt_ = 0;
};

}  // namespace

SceneObject* activeCharacter(const Runtime& runtime) { return runtime.findWithTag("Player"); }

// Walks the scene from its roots with a stack of its own. An inactive or dead object is skipped
// together with its children. Squared distances are enough for comparing, and on a tie the object
// met first stays.
SceneObject* nearestNamedOrTagged(const Runtime& runtime, const std::string& name, const glm::vec3& from,
                                  const SceneObject* except) {
  SceneObject* best = nullptr;
  float bestDistance = 0.f;
  std::vector<SceneObject*> stack = runtime.roots();
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    if (!o->alive() || !o->activeInHierarchy()) continue;
    if (o != except && (o->name() == name || o->tag() == name)) {
      const glm::vec3 d = o->position() - from;
      const float distance = glm::dot(d, d);
      if (!best || distance < bestDistance) {
        best = o;
        bestDistance = distance;
      }
    }
    for (SceneObject* c : o->children()) stack.push_back(c);
  }
  return best;
}

std::string placeCharacterBeside(Runtime& runtime, const std::string& name) {
  SceneObject* character = activeCharacter(runtime);
  if (!character) return "goto " + name + ": no active character (an object tagged \"Player\")";
  SceneObject* target = nearestNamedOrTagged(runtime, name, character->position(), character);
  if (!target) return "goto " + name + ": no active object named or tagged \"" + name + "\"";
  const glm::vec3 goal = target->position();
  // On the side the character comes from, so it lands where it could have walked to.
  glm::vec3 away = character->position() - goal;
  away.y = 0.f;
  // A character right above or below the target gives no direction, and normalizing a zero vector
  // would divide by zero; +Z stands in.
  if (glm::dot(away, away) < 1e-6f) away = glm::vec3(0.f, 0.f, 1.f);
  // For a 2 by 2 box at scale 1 the spot lies about 1.41 + 0.7 = 2.11 from its centre.
  const glm::vec3 spot = goal + glm::normalize(away) * (footprint(*target) + kStandOff);
  character->setPosition(groundNear(runtime, spot));
  // Comes after the move, because the heading is taken from the character's new position.
  faceTowards(*character, goal);
  // Otherwise the speed from before the jump would carry the body away from its new place.
  if (auto* body = character->get<RigidBody>()) body->setVelocity(glm::vec3(0.f));
  return {};
}

// The commands hold references to runtime and input, so both must outlive the runner's use of
// them.
void addWorldCommands(ScriptCommands& runner, Runtime& runtime, InputState& input) {
  runner.addCommand("goto", [&runtime](const ScriptCommand& c, bool) {
    std::string problem = placeCharacterBeside(runtime, c.args[0]);
    return problem.empty() ? ScriptResult::done() : ScriptResult::failed(problem);
  });
  // The lambda shares ownership of this one object, which keeps the walk's state alive from step
  // to step.
  auto walk = std::make_shared<WalkTo>(runtime, input);
  runner.addCommand("walk-to", [walk](const ScriptCommand& c, bool first) { return walk->step(c, first); });
}

}  // namespace wt
