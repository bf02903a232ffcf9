#pragma once
// Animals walking or swimming one navigation mesh together: each agent steers to its destination round
// the others and never leaves the areas it is allowed on. One crowd per mesh; the mesh outlives it.
// Budget: an update of 40 agents on a 200 x 200 level takes about 0.12 ms on one desktop core
// (bench/nav_bench.cpp, Release).
#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>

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
