#pragma once
// The navigation of the loaded scene: owns its navigation mesh (built by the scene's
// NavigationSurface) and the crowd its NavigationAgents walk in. In the frame's physics step it
// places new agents, moves the crowd by the frame's scaled time and writes each agent's position
// and heading to its object. It joins the runtime's frame when made and leaves it when destroyed;
// make it before the PhysicsSystem so that agents' moves reach the physics in the same frame.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Subsystem.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMesh.h"

namespace wt {

class Runtime;
class SceneObject;
class NavigationAgent;
class NavigationSurface;

class NavigationSystem : public Subsystem {
 public:
  explicit NavigationSystem(Runtime& runtime);
  ~NavigationSystem() override;
  NavigationSystem(const NavigationSystem&) = delete;
  NavigationSystem& operator=(const NavigationSystem&) = delete;

  void physics(float scaledDt) override;
  void sceneUnloaded() override;

  // Replaces the scene's surface; on failure keeps the old one and says why in `error`. With a
  // `savedName` and a saved-surface folder, the surface is kept in a file of that name and loaded
  // from it the next time the same input is built.
  bool build(const NavBuildInput& input, std::string* error = nullptr, std::string_view savedName = {});
  // Where built surfaces are kept between runs (a folder of the data folder); empty: nowhere.
  void setSavedSurfaceFolder(std::filesystem::path folder) { savedFolder_ = std::move(folder); }
  // What the last build did with its saved surface.
  const NavSavedSurface& lastSaved() const { return saved_; }
  bool ready() const { return mesh_->isBuilt(); }
  const NavMesh& mesh() const { return *mesh_; }
  // How carefully agents steer round each other, by distance from the first active object tagged
  // `focusTag`; with no such object every moving agent steers with full care.
  void setSteering(const NavCrowd::SteeringDetail& detail, const std::string& focusTag);
  // Real seconds the last successful build (or load) took.
  double lastBuildSeconds() const { return lastBuildSeconds_; }
  size_t agentCount() const { return agents_.size(); }

  static constexpr int kMaxAgents = 128;
  static constexpr float kMaxAgentRadius = 2.f;  ///< [units]
  // How far from an agent or a destination its area may be and still be found. [units]
  static constexpr float kSearchExtent = 4.f;

 private:
  friend class NavigationAgent;
  friend class NavigationSurface;

  void agentEnabled(NavigationAgent& agent);
  void agentDisabled(NavigationAgent& agent);
  void surfaceEnabled(NavigationSurface& surface);
  void place(NavigationAgent& agent);
  void unplace(NavigationAgent& agent);
  void writeBack(NavigationAgent& agent);
  void updateFocus();

  Runtime& runtime_;
  std::unique_ptr<NavMesh> mesh_;
  std::unique_ptr<NavCrowd> crowd_;  // made with the first mesh; goes before it
  std::vector<NavigationAgent*> agents_;
  Ref<NavigationSurface> surface_;
  NavCrowd::SteeringDetail steering_;
  std::string focusTag_;
  Ref<SceneObject> focus_;
  double lastBuildSeconds_ = 0;
  std::filesystem::path savedFolder_;
  NavSavedSurface saved_;
};

}  // namespace wt
