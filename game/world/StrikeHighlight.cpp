/*
 * Each frame, after the components have updated, picks the one object a swing would hit and moves
 * the glow of the marked objects towards on or off. lateUpdate() refreshes its lists of players
 * and targets when the runtime's component version changes, then asks nearestTarget(), which
 * relies on toolInHand() and strikes() to filter candidates. Objects that lose the mark stay in
 * glowing_ until they have faded out, so several can glow at once while one is marked.
 */
#include "game/world/StrikeHighlight.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshAccent.h"
#include "game/world/AnimalsAI.h"
#include "game/world/Destructible.h"
#include "game/world/PlayerMovementControl.h"

namespace wt {

namespace {
// Targets a little behind the player's shoulder are still struck by a swing; straight behind are not.
constexpr float kLeastFacing = -0.2f;
}

void StrikeHighlight::describe(Fields& f) {
  f.field("reach", &StrikeHighlight::reach).field("glowRate", &StrikeHighlight::glowRate);
}

bool StrikeHighlight::strikes(std::string_view tool, const SceneObject& target) {
  if (tool.empty()) return false;
  if (target.get<Destructible>()) {
    if (tool == "axe") return target.compareTag("tree");
    if (tool == "hammer") return target.compareTag("rock") || target.compareTag("woodenCrade");
    return false;
  }
  // Animals fall to either tool, but those tagged "wild" are left out.
  if (target.get<AnimalsAI>()) return (tool == "axe" || tool == "hammer") && !target.compareTag("wild");
  return false;
}

std::string_view StrikeHighlight::toolInHand(const PlayerMovementControl& player) {
  SceneObject* hand = player.Hand.get();
  if (!hand || !hand->activeInHierarchy()) return {};
  // The first active child decides, so the order of the children matters if two are active.
  for (SceneObject* tool : hand->children()) {
    if (tool->activeInHierarchy()) return tool->tag();
  }
  return {};
}

SceneObject* StrikeHighlight::nearestTarget() const {
  SceneObject* best = nullptr;
  // Starting from reach makes it an exclusive limit, and sharing the value across players yields
  // one winner for all of them. On a tie the earlier candidate stays.
  float bestDistance = reach;
  for (PlayerMovementControl* player : players_) {
    if (!player->activeAndEnabled()) continue;
    const std::string_view tool = toolInHand(*player);
    if (tool.empty()) continue;
    const SceneObject& body = player->object();
    const glm::vec3 at = body.position();
    const glm::vec3 ahead = body.forward();
    for (SceneObject* target : targets_) {
      if (!target->activeInHierarchy() || !strikes(tool, *target)) continue;
      glm::vec3 to = target->position() - at;
      to.y = 0.f;
      const float d = glm::length(to);
      if (d >= bestDistance) continue;
      // For a level facing direction, -0.2 allows about 101 degrees to either side. Within 0.01
      // units the direction is meaningless and dividing by d could divide by zero, so the test is
      // skipped.
      if (d > 0.01f && glm::dot(to / d, glm::vec3(ahead.x, 0.f, ahead.z)) < kLeastFacing) continue;
      best = target;
      bestDistance = d;
    }
  }
  return best;
}

MeshAccent& StrikeHighlight::accentOf(SceneObject& target) {
  if (MeshAccent* a = target.get<MeshAccent>()) return *a;
  MeshAccent* a = target.add<MeshAccent>();
  a->fadesForView = false;
  return *a;
}

void StrikeHighlight::lateUpdate() {
  // The lists hold plain pointers, so they must be rebuilt before nearestTarget() follows them.
  if (runtime().componentsVersion() != seenVersion_) {
    players_.clear();
    targets_.clear();
    runtime().forEachComponent([this](Component* c) {
      if (auto* p = dynamic_cast<PlayerMovementControl*>(c)) players_.push_back(p);
      if (dynamic_cast<Destructible*>(c) || dynamic_cast<AnimalsAI*>(c)) targets_.push_back(&c->object());
    });
    seenVersion_ = runtime().componentsVersion();
  }
  SceneObject* target = nearestTarget();
  marked_ = target;
  if (target) {
    MeshAccent* accent = &accentOf(*target);
    if (std::none_of(glowing_.begin(), glowing_.end(), [&](const Ref<MeshAccent>& g) { return g == accent; }))
      glowing_.emplace_back(accent);
  }
  // Unscaled time keeps the fade going while the game is paused; at a rate of 5 a full fade takes
  // 0.2 s.
  const float step = glowRate * time().unscaledDeltaTime;
  for (const Ref<MeshAccent>& g : glowing_) {
    if (MeshAccent* a = g.get()) {
      a->glow = &a->object() == target ? std::min(1.f, a->glow + step) : std::max(0.f, a->glow - step);
    }
  }
  // The current target is kept even at zero glow, as it is when glowRate gives no step.
  std::erase_if(glowing_, [target](const Ref<MeshAccent>& g) {
    const MeshAccent* a = g.get();
    return !a || (a->glow <= 0.f && &a->object() != target);
  });
}

}  // namespace wt
