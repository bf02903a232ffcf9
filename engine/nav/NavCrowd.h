#pragma once
// Animals walking or swimming one navigation mesh together: each agent steers to its destination round
// the others and never leaves the areas it is allowed on. One crowd per mesh; the mesh outlives it.
// Budget: an update of 128 agents on a 200 x 200 level, all on the move, at most 0.5 ms on one desktop
// core (bench/nav_bench.cpp, RelWithDebInfo: about 0.17 ms with the player among them, 0.35 ms when
// every agent gets full care). Looking ahead is the dearest part, so agents far from the player do less.
#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <optional>

#include "engine/nav/NavMesh.h"

namespace wt {

class NavCrowd {
 public:
  struct AgentParams {
    float radius = 0.5f;                ///< [units] [Limit: 0 < value <= the crowd's maxAgentRadius]
    float height = 1.8f;                ///< [units] [Limit: > 0]
    float maxSpeed = 3.5f;              ///< [units/s] [Limit: >= 0]
    float maxAcceleration = 8.0f;       ///< [units/s²] [Limit: >= 0]
    uint32_t areaMask = NavArea::Land;  ///< NavArea bits the agent may stand on.
  };

  // How much care an agent's steering round the others gets. Moving agents near the focus (where the
  // player is) look ahead and sample many velocities every frame; further out a coarse look-ahead
  // does; far and resting agents only keep apart. Each agent is graded again one frame in
  // `refreshFrames`, staggered by agent so the cost stays level; agents away from full care shorten
  // their paths past visible corners only on that frame too.
  struct SteeringDetail {
    float fullWithin = 25.0f;    ///< Moving agents nearer the focus avoid with full care. [units] [Limit: >= 0]
    float coarseWithin = 50.0f;  ///< Out to here a coarse avoidance, beyond separation only. [units] [Limit: >= 0]
    int refreshFrames = 4;       ///< [frames] [Limit: >= 1]
  };
  enum class Steering : uint8_t { Full, Coarse, Separation };

  explicit NavCrowd(const NavMesh& mesh, int maxAgents = 64, float maxAgentRadius = 2.0f);
  ~NavCrowd();
  NavCrowd(const NavCrowd&) = delete;
  NavCrowd& operator=(const NavCrowd&) = delete;

  // Places an agent at the point of its areas nearest to `pos`. Returns its id, or -1 when the crowd is
  // full, the mesh is not built or no allowed area lies within the search extents.
  int addAgent(glm::vec3 pos, const AgentParams& params);
  void removeAgent(int id);
  bool hasAgent(int id) const;
  int agentCount() const;

  // Sends the agent towards the point of its areas nearest to `pos`. Returns false, keeping the old
  // destination, when no allowed area lies within the search extents.
  bool setDestination(int id, glm::vec3 pos);
  // Drops the destination; the agent slows to a halt.
  void stop(int id);
  void setSpeed(int id, float maxSpeed);
  // Half sizes of the box addAgent and setDestination search for an allowed area. [units]
  void setSearchExtents(glm::vec3 halfExtents);

  void setSteeringDetail(const SteeringDetail& detail);
  // Where the player is. Without a focus every moving agent steers with full care.
  void setFocus(std::optional<glm::vec3> focus);
  // The care the agent's steering got in the last update; Full for an unknown id.
  Steering steering(int id) const;

  // Moves every agent by `dt` seconds. After the mesh is rebuilt, agents carry over to the new one.
  void update(float dt);

  glm::vec3 position(int id) const;  // zero for an unknown id
  glm::vec3 velocity(int id) const;  // the heading is its direction; zero for an unknown id
  // Whether the agent has a destination and stands within `tolerance` of it, measured horizontally.
  bool hasArrived(int id, float tolerance) const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace wt
