#include "engine/nav/NavigationSystem.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <optional>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavigationAgent.h"
#include "engine/nav/NavigationSurface.h"

namespace wt {

namespace {

// Below this speed an agent keeps its heading instead of spinning with the last wobble. [units/s]
constexpr float kTurnSpeed = 0.05f;

}  // namespace

NavigationSystem::NavigationSystem(Runtime& runtime) : runtime_(runtime), mesh_(std::make_unique<NavMesh>()) {
  runtime_.addSubsystem(this);
}

NavigationSystem::~NavigationSystem() {
  runtime_.removeSubsystem(this);
  for (NavigationAgent* a : agents_) {
    a->system_ = nullptr;
    a->registered_ = false;
    a->crowdId_ = -1;
  }
  crowd_.reset();
}

bool NavigationSystem::build(const NavBuildInput& input, std::string* error, std::string_view savedName) {
  const auto begin = std::chrono::steady_clock::now();
  saved_ = {};
  if (!savedFolder_.empty() && !savedName.empty()) {
    // The name comes from scene content: only letters and digits reach the file system.
    std::string file;
    for (char c : savedName.substr(0, 100)) file += std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
    saved_.file = savedFolder_ / (file + ".navmesh");
  }
  if (!mesh_->build(input, error, &saved_)) return false;
  lastBuildSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  if (!crowd_) {
    crowd_ = std::make_unique<NavCrowd>(*mesh_, kMaxAgents, kMaxAgentRadius);
    crowd_->setSearchExtents(glm::vec3(kSearchExtent));
    crowd_->setSteeringDetail(steering_);
  }
  return true;
}

void NavigationSystem::setSteering(const NavCrowd::SteeringDetail& detail, const std::string& focusTag) {
  steering_ = detail;
  if (focusTag != focusTag_) focus_ = nullptr;
  focusTag_ = focusTag;
  if (crowd_) crowd_->setSteeringDetail(detail);
}

void NavigationSystem::updateFocus() {
  SceneObject* focus = focus_.get();
  if (!focus || !focus->activeInHierarchy()) {
    focus = nullptr;
    // A scene without the player would otherwise pay a search of every object each frame.
    const uint64_t every = static_cast<uint64_t>(std::max(1, steering_.refreshFrames));
    if (!focusTag_.empty() && runtime_.time().frameCount % every == 0) focus = runtime_.findWithTag(focusTag_);
    focus_ = focus;
  }
  crowd_->setFocus(focus ? std::optional<glm::vec3>(focus->position()) : std::nullopt);
}

void NavigationSystem::sceneUnloaded() {
  // Agents that outlive the scene (persistent ones) are placed again on the next scene's surface.
  for (NavigationAgent* a : agents_) unplace(*a);
  crowd_.reset();
  mesh_ = std::make_unique<NavMesh>();
  surface_ = nullptr;
  focus_ = nullptr;
}

void NavigationSystem::surfaceEnabled(NavigationSurface& surface) { surface_ = &surface; }

void NavigationSystem::agentEnabled(NavigationAgent& agent) {
  if (agent.registered_) return;
  agent.registered_ = true;
  agent.system_ = this;
  agents_.push_back(&agent);
}

void NavigationSystem::agentDisabled(NavigationAgent& agent) {
  if (!agent.registered_) return;
  unplace(agent);
  std::erase(agents_, &agent);
  agent.registered_ = false;
}

void NavigationSystem::place(NavigationAgent& agent) {
  NavCrowd::AgentParams p;
  p.radius = agent.radius;
  p.height = agent.height;
  p.maxSpeed = std::max(agent.speed, 0.f);
  p.maxAcceleration = agent.acceleration;
  p.areaMask = agent.areaMask();
  SceneObject& o = agent.object();
  agent.crowdId_ = crowd_->addAgent(o.position(), p);
  if (agent.crowdId_ < 0) {
    const std::string text = "navigation: object \"" + o.path() + "\" stands on none of its areas";
    runtime_.log().once(LogLevel::Warning, text, text);
    return;
  }
  agent.appliedSpeed_ = p.maxSpeed;
  agent.destinationSent_ = false;
  writeBack(agent);
}

void NavigationSystem::unplace(NavigationAgent& agent) {
  if (agent.crowdId_ >= 0 && crowd_) crowd_->removeAgent(agent.crowdId_);
  agent.crowdId_ = -1;
  agent.destinationSent_ = false;
}

void NavigationSystem::writeBack(NavigationAgent& agent) {
  SceneObject& o = agent.object();
  // A resting agent leaves its object alone, so the physics has nothing to move.
  const glm::vec3 p = crowd_->position(agent.crowdId_);
  const glm::vec3 d = p - o.position();
  if (glm::dot(d, d) > 1e-10f) o.setPosition(p);
  const glm::vec3 v = crowd_->velocity(agent.crowdId_);
  if (v.x * v.x + v.z * v.z > kTurnSpeed * kTurnSpeed) {
    // Forward is -Z: a turn by `yaw` about +Y points it along (-sin yaw, 0, -cos yaw).
    o.setRotation(glm::angleAxis(std::atan2(-v.x, -v.z), glm::vec3(0.f, 1.f, 0.f)));
  }
  agent.writtenVersion_ = o.transformVersion();
}

void NavigationSystem::physics(float scaledDt) {
  if (agents_.empty()) return;
  if (!ready()) {
    // The first agent to move needs the surface; build it now rather than in its start.
    if (NavigationSurface* s = surface_.get(); s && !s->built()) s->build();
    if (!ready()) return;
  }
  for (size_t i = 0; i < agents_.size(); ++i) {
    NavigationAgent& a = *agents_[i];
    // Moved by hand (placed at a spawn point, carried): the agent goes where its object is.
    if (a.placed() && a.object().transformVersion() != a.writtenVersion_) unplace(a);
    if (!a.placed()) place(a);
    if (!a.placed()) continue;
    if (a.speed != a.appliedSpeed_) {
      a.appliedSpeed_ = a.speed;
      crowd_->setSpeed(a.crowdId_, std::max(a.speed, 0.f));
    }
    if (a.hasDestination_ && !a.destinationSent_) {
      a.destinationSent_ = crowd_->setDestination(a.crowdId_, a.destination_);
      if (!a.destinationSent_) a.hasDestination_ = false;
    }
  }
  if (scaledDt > 0.f) {
    updateFocus();
    crowd_->update(scaledDt);
  }
  for (NavigationAgent* a : agents_) {
    if (a->placed()) writeBack(*a);
  }
}

}  // namespace wt
