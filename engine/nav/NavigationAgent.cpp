/*
 * Passes one agent's requests on to the navigation system and its crowd, and keeps the destination
 * so that distance and arrival can be answered here. Enabling announces the agent to the system;
 * disabling and destroying withdraw it. The crowd is called here only while placed() holds. A
 * destination accepted before that is kept with destinationSent_ false, marking it as not yet
 * handed over.
 */
#include "engine/nav/NavigationAgent.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavigationSystem.h"

namespace wt {

void FieldCodec<NavAgentArea>::read(const nlohmann::json& j, NavAgentArea& v, const LoadContext& ctx) {
  const std::string s = j.is_string() ? j.get<std::string>() : "";
  if (s == "land") {
    v = NavAgentArea::Land;
  } else if (s == "water") {
    v = NavAgentArea::Water;
  } else if (s == "any") {
    v = NavAgentArea::Any;
  } else {
    ctx.fail("expected \"land\", \"water\" or \"any\"");
  }
}

nlohmann::json FieldCodec<NavAgentArea>::write(const NavAgentArea& v) {
  return v == NavAgentArea::Land ? "land" : v == NavAgentArea::Water ? "water" : "any";
}

void NavigationAgent::describe(Fields& f) {
  f.field("speed", &NavigationAgent::speed)
      .field("radius", &NavigationAgent::radius)
      .field("height", &NavigationAgent::height)
      .field("acceleration", &NavigationAgent::acceleration)
      .field("stoppingDistance", &NavigationAgent::stoppingDistance)
      .field("area", &NavigationAgent::area);
}

uint32_t NavigationAgent::areaMask() const {
  switch (area) {
    case NavAgentArea::Land: return NavArea::Land;
    case NavAgentArea::Water: return NavArea::Water;
    case NavAgentArea::Any: return NavArea::Any;
  }
  // Reached only if area holds a value outside the enum.
  return NavArea::Land;
}

void NavigationAgent::onEnable() {
  if (!system_) system_ = runtime().subsystem<NavigationSystem>();
  if (system_) system_->agentEnabled(*this);
}

void NavigationAgent::onDisable() {
  if (system_) system_->agentDisabled(*this);
}

void NavigationAgent::onDestroy() {
  if (system_) system_->agentDisabled(*this);
  system_ = nullptr;
}

bool NavigationAgent::setDestination(const glm::vec3& point) {
  glm::vec3 target = point;
  if (system_ && system_->ready()) {
    // Where the crowd will really take it, so that remainingDistance() and hasArrived() agree.
    auto onArea = system_->mesh().nearestPoint(point, areaMask(), glm::vec3(NavigationSystem::kSearchExtent));
    if (!onArea) return false;
    target = *onArea;
  }
  // Being placed must imply that system_ is set, as it is not tested here. A refusal by the crowd
  // returns before any field changes, so the old destination stands.
  if (placed()) {
    if (!system_->crowd_->setDestination(crowdId_, point)) return false;
    destinationSent_ = true;
  } else {
    destinationSent_ = false;
  }
  destination_ = target;
  hasDestination_ = true;
  return true;
}

void NavigationAgent::stop() {
  hasDestination_ = false;
  destinationSent_ = false;
  if (placed()) system_->crowd_->stop(crowdId_);
}

float NavigationAgent::remainingDistance() const {
  if (!hasDestination_) return 0.f;
  const glm::vec3 d = destination_ - object().position();
  // Height is left out: from (0, 0, 0) to (3, 5, 4) this gives 5.
  return std::sqrt(d.x * d.x + d.z * d.z);
}

// Without a destination the distance is 0, which would pass the comparison, so hasDestination_ is
// asked first.
bool NavigationAgent::hasArrived() const { return hasDestination_ && remainingDistance() <= stoppingDistance; }

glm::vec3 NavigationAgent::velocity() const {
  return placed() ? system_->crowd_->velocity(crowdId_) : glm::vec3(0.f);
}

}  // namespace wt
