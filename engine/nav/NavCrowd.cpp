/*
 * Steers agents over one navigation mesh with Detour's dtCrowd, behind integer ids. Each slot
 * keeps its agent's parameters, destination and last position outside the dtCrowd, so that sync
 * can make a new crowd when the mesh's generation changes and put the agents back. Calls that add,
 * send, stop or move agents run sync first, while the const readers use the crowd as the last sync
 * left it. An update syncs, regrades how much avoidance each agent gets, and then lets Detour take
 * the step.
 */
#include "engine/nav/NavCrowd.h"

#include <DetourCrowd.h>

#include <algorithm>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <vector>

#include "engine/nav/NavMeshInternal.h"

namespace wt {
namespace {

// The crowd comes from dtAllocCrowd, so it has to go back through dtFreeCrowd rather than delete.
struct CrowdDeleter {
  void operator()(dtCrowd* crowd) const { dtFreeCrowd(crowd); }
};
using CrowdPtr = std::unique_ptr<dtCrowd, CrowdDeleter>;

glm::vec3 toVec(const float* v) { return {v[0], v[1], v[2]}; }

// Obstacle avoidance parameter slots of the crowd. The full one keeps the crowd's own defaults
// (7 directions x 2 rings, refined 5 times: 75 velocities tried); the coarse one tries 12 (5 x 1, refined twice).
constexpr unsigned char kFullAvoidance = 0;
constexpr unsigned char kCoarseAvoidance = 1;

// Path shortening and obstacle avoidance are left out here because detourParams adds them
// according to the agent's grade.
constexpr unsigned char kAlwaysFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;

}  // namespace

struct NavCrowd::Impl {
  struct Agent {
    int id = -1;  // -1 while the slot is free
    // Stays -1 for an agent that has an id but found no allowed area after a rebuild; crowdAgent
    // then gives null for it.
    int crowdIndex = -1;
    int filterType = 0;
    AgentParams params;
    glm::vec3 lastPosition{0.0f};  // where it stood when the crowd was last rebuilt
    glm::vec3 destination{0.0f};
    bool hasDestination = false;
    bool graded = false;  // false: grade it in the next update, not on its staggered frame
    Steering steering = Steering::Full;
    bool resting = false;
    bool straighten = true;  // its path is shortened past visible corners this frame
  };

  const NavMesh::Impl& mesh;
  uint64_t meshGeneration = 0;
  CrowdPtr crowd;
  int maxAgents;
  float maxAgentRadius;
  glm::vec3 searchExtents{4.0f, 4.0f, 4.0f};
  std::vector<Agent> agents;  // by slot; an id is uses * maxAgents + slot
  std::vector<int> slotUses;
  // The index in this list is the Detour filter type. Entries are not removed when agents leave,
  // since other agents may still use the same index.
  std::vector<uint32_t> filterMasks;  // area mask of each crowd filter type in use
  SteeringDetail detail;
  std::optional<glm::vec3> focus;
  uint32_t frame = 0;

  // At least one slot is kept because find takes ids modulo maxAgents. The member maxAgents must
  // stay declared before agents and slotUses, which are sized from it.
  Impl(const NavMesh::Impl& m, int max, float radius)
      : mesh(m), maxAgents(std::max(1, max)), maxAgentRadius(radius), agents(maxAgents), slotUses(maxAgents, 0) {}

  Agent* find(int id) {
    if (id < 0) return nullptr;
    Agent& a = agents[id % maxAgents];
    // An id from an earlier use of the slot fails this comparison: with 64 slots, id 3 and its
    // successor 67 both lead to slot 3, but only the current one matches.
    return a.id == id ? &a : nullptr;
  }
  const Agent* find(int id) const { return const_cast<Impl*>(this)->find(id); }
  const dtCrowdAgent* crowdAgent(const Agent* a) const {
    return a && crowd && a->crowdIndex >= 0 ? crowd->getAgent(a->crowdIndex) : nullptr;
  }

  dtCrowdAgentParams detourParams(const Agent& a) const {
    const AgentParams& p = a.params;
    dtCrowdAgentParams d{};
    d.radius = p.radius;
    d.height = p.height;
    d.maxAcceleration = p.maxAcceleration;
    d.maxSpeed = p.maxSpeed;
    // A far walker keeping apart needs only its nearest neighbours; looking ahead needs room to see
    // others coming, and one at rest must feel them early enough to make way.
    d.collisionQueryRange = p.radius * (a.steering == Steering::Separation && !a.resting ? 6.0f : 12.0f);
    // Scales with the agent's size: a radius of 0.5 gives 15 units here, and a neighbour range of
    // 3 or 6 units above.
    d.pathOptimizationRange = p.radius * 30.0f;
    d.updateFlags = kAlwaysFlags;
    if (a.straighten) d.updateFlags |= DT_CROWD_OPTIMIZE_VIS;
    if (a.steering != Steering::Separation) d.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    // A Separation agent gets the full slot too, but it has no effect while the avoidance flag is
    // off.
    d.obstacleAvoidanceType = a.steering == Steering::Coarse ? kCoarseAvoidance : kFullAvoidance;
    d.separationWeight = 2.0f;
    d.queryFilterType = static_cast<unsigned char>(a.filterType);
    return d;
  }

  // An agent without a destination counts as resting, as does one within its own radius of it,
  // measured horizontally. Squares are compared to spare the root.
  bool resting(const Agent& a, glm::vec3 pos) const {
    if (!a.hasDestination) return true;
    const float dx = pos.x - a.destination.x, dz = pos.z - a.destination.z;
    return dx * dx + dz * dz <= a.params.radius * a.params.radius;
  }

  // Rest is tested first, so an agent standing beside the focus still only keeps apart. With the
  // default distances, a mover 30 units away has d2 = 900, which is past 625 but under 2500, so it
  // gets Coarse.
  Steering grade(const Agent& a, glm::vec3 pos) const {
    if (resting(a, pos)) return Steering::Separation;
    if (!focus) return Steering::Full;
    const float dx = pos.x - focus->x, dz = pos.z - focus->z;
    const float d2 = dx * dx + dz * dz;
    if (d2 < detail.fullWithin * detail.fullWithin) return Steering::Full;
    if (d2 < detail.coarseWithin * detail.coarseWithin) return Steering::Coarse;
    return Steering::Separation;
  }

  // Grades each agent due this frame and hands the crowd the flags that go with its grade; only
  // changed agents are touched.
  void regrade() {
    // Clamped to 1 because the value is a divisor below.
    const uint32_t every = static_cast<uint32_t>(std::max(1, detail.refreshFrames));
    for (size_t slot = 0; slot < agents.size(); ++slot) {
      Agent& a = agents[slot];
      const dtCrowdAgent* ca = crowdAgent(&a);
      if (!ca) continue;
      // Adding the slot spreads the work: with 4 refresh frames, frame 6 grades slots 2, 6, 10 and
      // so on.
      const bool due = (frame + slot) % every == 0;
      Steering steering = a.steering;
      bool atRest = a.resting;
      if (due || !a.graded) {
        atRest = resting(a, toVec(ca->npos));
        steering = grade(a, toVec(ca->npos));
      }
      // Below full care the flag is on for the due frame and off again in the next, so such an
      // agent's parameters are usually sent twice per cycle.
      const bool straighten = steering == Steering::Full || due;
      a.graded = true;
      if (steering == a.steering && atRest == a.resting && straighten == a.straighten) continue;
      a.steering = steering;
      a.resting = atRest;
      a.straighten = straighten;
      // Built only after the three fields are stored, since detourParams reads them from the
      // agent.
      const dtCrowdAgentParams params = detourParams(a);
      crowd->updateAgentParameters(a.crowdIndex, &params);
    }
  }

  void setUpAvoidance() {
    // Starts from a copy so that the settings not named here stay equal to the full slot's. Each
    // pass tries the centre as well, hence (5 x 1 + 1) x 2 = 12 velocities.
    dtObstacleAvoidanceParams coarse = *crowd->getObstacleAvoidanceParams(kFullAvoidance);
    coarse.adaptiveDivs = 5;
    coarse.adaptiveRings = 1;
    coarse.adaptiveDepth = 2;
    crowd->setObstacleAvoidanceParams(kCoarseAvoidance, &coarse);
  }

  // Agents with the same area mask share one of the crowd's few filter slots.
  int filterTypeFor(uint32_t mask) {
    for (size_t i = 0; i < filterMasks.size(); ++i)
      if (filterMasks[i] == mask) return static_cast<int>(i);
    // Once the slots are used up, a new mask is refused and addAgent returns -1; masks already
    // listed still work.
    if (filterMasks.size() >= static_cast<size_t>(DT_CROWD_MAX_QUERY_FILTER_TYPE)) return -1;
    filterMasks.push_back(mask);
    // Without a crowd the mask is only remembered, and sync writes the filter when it makes one.
    if (crowd) *crowd->getEditableFilter(static_cast<int>(filterMasks.size() - 1)) = areaFilter(mask);
    return static_cast<int>(filterMasks.size() - 1);
  }

  bool snap(glm::vec3 p, int filterType, dtPolyRef* ref, glm::vec3* point) const {
    *ref = 0;
    // Callers must have a live crowd, because its filter is used for the search. Success is judged
    // by the polygon reference, which stays 0 when nothing lies in the box.
    if (!mesh.query) return false;
    mesh.query->findNearestPoly(&p.x, &searchExtents.x, crowd->getFilter(filterType), ref, &point->x);
    return *ref != 0;
  }

  // Places the agent in the current crowd; false when its areas are nowhere near `pos`.
  bool place(Agent& a, glm::vec3 pos) {
    dtPolyRef ref = 0;
    glm::vec3 start;
    // Reset first so that a failed placement does not keep an index belonging to the former crowd.
    a.crowdIndex = -1;
    if (!snap(pos, a.filterType, &ref, &start)) return false;
    a.graded = false;
    const dtCrowdAgentParams params = detourParams(a);
    a.crowdIndex = crowd->addAgent(&start.x, &params);
    return a.crowdIndex >= 0;
  }

  bool requestDestination(Agent& a, glm::vec3 pos) {
    dtPolyRef ref = 0;
    glm::vec3 target;
    if (!snap(pos, a.filterType, &ref, &target)) return false;
    if (!crowd->requestMoveTarget(a.crowdIndex, ref, &target.x)) return false;
    // Stored only once Detour has accepted the request, so a failure keeps the old destination. It
    // is the snapped point, and arrival is measured against that rather than the position asked
    // for.
    a.destination = target;
    a.hasDestination = true;
    a.graded = false;
    return true;
  }

  // The crowd points into the mesh it was made for; after a rebuild its agents move to a new crowd.
  void sync() {
    if (meshGeneration == mesh.generation) return;
    // Recorded before the attempt, so a crowd that fails to initialise is not tried again until
    // the next rebuild.
    meshGeneration = mesh.generation;
    // Positions must be read before the reset below destroys the crowd that holds them.
    for (Agent& a : agents)
      if (const dtCrowdAgent* ca = crowdAgent(&a)) a.lastPosition = toVec(ca->npos);
    crowd.reset();
    if (!mesh.mesh) return;
    crowd.reset(dtAllocCrowd());
    if (!crowd || !crowd->init(maxAgents, maxAgentRadius, mesh.mesh.get())) {
      crowd.reset();
      return;
    }
    // Avoidance slots and filters go in before any agent, since placing one already searches with
    // its filter.
    setUpAvoidance();
    for (size_t i = 0; i < filterMasks.size(); ++i)
      *crowd->getEditableFilter(static_cast<int>(i)) = areaFilter(filterMasks[i]);
    for (Agent& a : agents) {
      // An agent that cannot be placed keeps its id and lastPosition, and gets another try after
      // the next rebuild.
      if (a.id < 0 || !place(a, a.lastPosition)) continue;
      if (a.hasDestination && !requestDestination(a, a.destination)) a.hasDestination = false;
    }
  }
};

NavCrowd::NavCrowd(const NavMesh& mesh, int maxAgents, float maxAgentRadius)
    : impl_(std::make_unique<Impl>(*mesh.impl_, maxAgents, maxAgentRadius)) {
  impl_->sync();
}

NavCrowd::~NavCrowd() = default;

int NavCrowd::addAgent(glm::vec3 pos, const AgentParams& params) {
  Impl& m = *impl_;
  m.sync();
  if (!m.crowd || params.areaMask == 0) return -1;
  auto free = std::find_if(m.agents.begin(), m.agents.end(), [](const Impl::Agent& a) { return a.id < 0; });
  if (free == m.agents.end()) return -1;
  const int filterType = m.filterTypeFor(params.areaMask);
  if (filterType < 0) return -1;

  Impl::Agent a;
  a.params = params;
  // The crowd was initialised for radii up to maxAgentRadius, so larger ones are cut to it.
  a.params.radius = std::min(params.radius, m.maxAgentRadius);
  a.filterType = filterType;
  // Works on a local copy, so a failed placement leaves the slot free and its use count unchanged.
  if (!m.place(a, pos)) return -1;
  const int slot = static_cast<int>(free - m.agents.begin());
  // With 64 slots, the third use of slot 3 gives 2 * 64 + 3 = 131, and 131 % 64 leads back to slot
  // 3.
  a.id = m.slotUses[slot]++ * m.maxAgents + slot;
  *free = a;
  return a.id;
}

void NavCrowd::removeAgent(int id) {
  Impl::Agent* a = impl_->find(id);
  if (!a) return;
  if (impl_->crowdAgent(a)) impl_->crowd->removeAgent(a->crowdIndex);
  *a = Impl::Agent{};
}

bool NavCrowd::hasAgent(int id) const { return impl_->find(id) != nullptr; }

int NavCrowd::agentCount() const {
  return static_cast<int>(
      std::count_if(impl_->agents.begin(), impl_->agents.end(), [](const Impl::Agent& a) { return a.id >= 0; }));
}

bool NavCrowd::setDestination(int id, glm::vec3 pos) {
  impl_->sync();
  Impl::Agent* a = impl_->find(id);
  return impl_->crowdAgent(a) && impl_->requestDestination(*a, pos);
}

void NavCrowd::stop(int id) {
  impl_->sync();
  Impl::Agent* a = impl_->find(id);
  if (!a) return;
  a->hasDestination = false;
  a->graded = false;
  if (impl_->crowdAgent(a)) impl_->crowd->resetMoveTarget(a->crowdIndex);
}

void NavCrowd::setSpeed(int id, float maxSpeed) {
  impl_->sync();
  Impl::Agent* a = impl_->find(id);
  if (!a) return;
  // Kept in the agent's own parameters too, so the speed survives a regrade or a new crowd.
  a->params.maxSpeed = std::max(0.0f, maxSpeed);
  if (impl_->crowdAgent(a)) {
    const dtCrowdAgentParams params = impl_->detourParams(*a);
    impl_->crowd->updateAgentParameters(a->crowdIndex, &params);
  }
}

void NavCrowd::setSearchExtents(glm::vec3 halfExtents) { impl_->searchExtents = halfExtents; }

void NavCrowd::setSteeringDetail(const SteeringDetail& detail) {
  impl_->detail = detail;
  for (Impl::Agent& a : impl_->agents) a.graded = false;
}

// Does not force a regrade: agents already graded react to the new focus when their staggered
// frame comes.
void NavCrowd::setFocus(std::optional<glm::vec3> focus) { impl_->focus = focus; }

NavCrowd::Steering NavCrowd::steering(int id) const {
  const Impl::Agent* a = impl_->find(id);
  return a ? a->steering : Steering::Full;
}

void NavCrowd::update(float dt) {
  Impl& m = *impl_;
  m.sync();
  // A zero or negative step moves nothing and leaves the frame count alone, but the sync above has
  // still taken place.
  if (!m.crowd || dt <= 0.0f) return;
  m.regrade();
  m.crowd->update(dt, nullptr);
  ++m.frame;
}

glm::vec3 NavCrowd::position(int id) const {
  const Impl::Agent* a = impl_->find(id);
  if (const dtCrowdAgent* ca = impl_->crowdAgent(a)) return toVec(ca->npos);
  // Covers a known agent that is in no crowd, which is reported where it last stood.
  return a ? a->lastPosition : glm::vec3(0.0f);
}

glm::vec3 NavCrowd::velocity(int id) const {
  const dtCrowdAgent* ca = impl_->crowdAgent(impl_->find(id));
  return ca ? toVec(ca->vel) : glm::vec3(0.0f);
}

bool NavCrowd::hasArrived(int id, float tolerance) const {
  const Impl::Agent* a = impl_->find(id);
  // A stopped agent has no destination, so it has not arrived even if it stands on the old one.
  if (!a || !a->hasDestination) return false;
  const glm::vec3 p = position(id);
  return glm::length(glm::vec2(p.x - a->destination.x, p.z - a->destination.z)) <= tolerance;
}

}  // namespace wt
