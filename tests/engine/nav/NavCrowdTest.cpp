/*
 * Runs NavCrowd agents over the small lake level in fixed time steps and checks where they go, how
 * fast, and what becomes of their ids. A test adds agents, gives most of them destinations, calls
 * update() once per frame and then reads position, velocity, arrival or steering. Positions are
 * also checked against the NavMesh itself, so the crowd's own word is not the sole evidence. The
 * crowds use the mesh they were constructed with, and one test rebuilds that mesh under a live
 * crowd.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <optional>
#include <random>
#include <vector>

#include "engine/nav/NavCrowd.h"
#include "tests/engine/nav/NavTestLevel.h"

namespace wt {
namespace {

using navtest::smallLakeMesh;

// With this step, 60 * n frames make n simulated seconds, which is how the loop bounds below are
// written.
constexpr float kDt = 1.0f / 60.0f;

// Leaves out y, because the heights given to the crowd (0.3 or 0) need not equal the surface
// height it reports.
float flatDistance(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

NavCrowd::AgentParams landAnimal() {
  NavCrowd::AgentParams p;
  p.radius = 0.5f;
  p.maxSpeed = 3.5f;
  p.areaMask = NavArea::Land;
  return p;
}

// Twenty agents walk between random points for a minute. It fails if any agent is seen off land,
// arrives too seldom or goes too long between arrivals.
TEST(NavCrowdTest, PatrollingLandAgentsStayOnLandAndKeepArriving) {
  const NavMesh& mesh = smallLakeMesh();
  NavCrowd crowd(mesh);
  // Two of the points sit either side of the wall, one pair of corners beside a trunk.
  const std::vector<glm::vec3> points = {{16, 0.3f, 16},   {-16, 0.3f, 16}, {16, 0.3f, -16},
                                         {-16, 0.3f, -16}, {19, 0.3f, 0},   {-19, 0.3f, 0},
                                         {0, 0.3f, 19},    {-5, 0.3f, -17}, {5, 0.3f, -17}};
  constexpr int kAgents = 20;
  constexpr float kArrive = 1.0f;
  // The fixed seed repeats the same draws from run to run, so a failure can be reproduced.
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> anyPoint(0, static_cast<int>(points.size()) - 1);

  struct Patroller {
    int id;
    int target;
    float lastArrival = 0.0f;
    float longestWait = 0.0f;
    int arrivals = 0;
  };
  std::vector<Patroller> patrol;
  for (int i = 0; i < kAgents; ++i) {
    // Spreads the starts evenly over a circle of radius 13, which clears the lake's corners at
    // about 11.3 from the centre.
    const float angle = 6.2831853f * static_cast<float>(i) / kAgents;
    const int id = crowd.addAgent({13.0f * std::cos(angle), 0.3f, 13.0f * std::sin(angle)}, landAnimal());
    ASSERT_GE(id, 0);
    patrol.push_back({id, anyPoint(rng)});
    ASSERT_TRUE(crowd.setDestination(id, points[patrol.back().target]));
  }

  // Counts agent-frames, not agents: one animal in the water for half a second adds 30.
  int offLand = 0;
  float t = 0.0f;
  for (int frame = 0; frame < 60 * 60; ++frame) {
    crowd.update(kDt);
    t += kDt;
    for (Patroller& p : patrol) {
      if (!mesh.isOnArea(crowd.position(p.id), NavArea::Land)) ++offLand;
      if (!crowd.hasArrived(p.id, kArrive)) continue;
      ++p.arrivals;
      p.longestWait = std::max(p.longestWait, t - p.lastArrival);
      p.lastArrival = t;
      // Draws until the point differs. The same point again would count as reached on the next
      // frame and inflate arrivals without any walking. This needs at least two points in the
      // list.
      int next = p.target;
      while (next == p.target) next = anyPoint(rng);
      p.target = next;
      ASSERT_TRUE(crowd.setDestination(p.id, points[next]));
    }
  }
  EXPECT_EQ(offLand, 0);
  // The longest leg, corner to opposite corner round the lake, takes about 15 s.
  for (const Patroller& p : patrol) {
    SCOPED_TRACE(p.id);
    EXPECT_GE(p.arrivals, 3);
    // longestWait grows only on an arrival, so the wait still open at the end is added here. An
    // agent that arrives at 10, 20 and 30 s and then sticks has a longestWait of 10, but the open
    // 30 s fails the check.
    EXPECT_LT(std::max(p.longestWait, t - p.lastArrival), 25.0f);
  }
}

// The destination changes on every frame, so the agent has to keep moving while being redirected,
// and setDestination must accept targets that lie ashore.
TEST(NavCrowdTest, SwimmerFollowsAMovingTargetWithoutLeavingTheWater) {
  const NavMesh& mesh = smallLakeMesh();
  NavCrowd crowd(mesh);
  NavCrowd::AgentParams croc;
  croc.radius = 1.0f;
  croc.height = 0.8f;
  croc.maxSpeed = 4.0f;
  croc.areaMask = NavArea::Water;
  const int id = crowd.addAgent({0, 0, 0}, croc);
  ASSERT_GE(id, 0);

  // The target walks a circle of radius 10 that leaves the lake (half size 8) for the shore and back.
  int offWater = 0;
  float worstLag = 0.0f;
  // Forty seconds at 0.2 radians per second is 8 radians, a little over one full circle. The
  // target moves at 10 * 0.2 = 2 units per second, half the swimmer's top speed.
  for (int frame = 0; frame < 60 * 40; ++frame) {
    const float t = static_cast<float>(frame) * kDt;
    const glm::vec3 target{10.0f * std::cos(0.2f * t), 0.3f, 10.0f * std::sin(0.2f * t)};
    ASSERT_TRUE(crowd.setDestination(id, target));
    crowd.update(kDt);
    const glm::vec3 pos = crowd.position(id);
    if (!mesh.isOnArea(pos, NavArea::Water)) ++offWater;
    // The swimmer starts at the centre, 10 units from the target, so the first seconds are for
    // catching up and are not measured.
    if (t > 5.0f) {
      // Lag is measured to the water nearest the target. With the target at (10, 0) the shore is
      // already 2 away, so measuring to the target itself would break the 2.0 limit even for a
      // perfect follower.
      const std::optional<glm::vec3> reachable = mesh.nearestPoint(target, NavArea::Water, {4, 4, 4});
      ASSERT_TRUE(reachable.has_value());
      worstLag = std::max(worstLag, flatDistance(pos, *reachable));
    }
  }
  EXPECT_EQ(offWater, 0);
  EXPECT_LT(worstLag, 2.0f);
}

TEST(NavCrowdTest, AgentsAreRefusedOffTheirAreaAndWhenTheCrowdIsFull) {
  // Room for two agents. The two refusals that follow must not use up a place, or adding a and b
  // would fail.
  NavCrowd crowd(smallLakeMesh(), 2);
  EXPECT_EQ(crowd.addAgent({-3, 0, -3}, landAnimal()), -1);  // in the lake, 5 from any land
  NavCrowd::AgentParams nowhere = landAnimal();
  // An empty mask allows no area, so the agent is refused at a spot where a land animal is
  // accepted below.
  nowhere.areaMask = 0;
  EXPECT_EQ(crowd.addAgent({-16, 0.3f, 0}, nowhere), -1);

  const int a = crowd.addAgent({-16, 0.3f, 0}, landAnimal());
  const int b = crowd.addAgent({-16, 0.3f, 4}, landAnimal());
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  EXPECT_EQ(crowd.addAgent({-16, 0.3f, -4}, landAnimal()), -1);
  EXPECT_FALSE(crowd.setDestination(a, {-3, 0, -3}));

  crowd.removeAgent(a);
  EXPECT_FALSE(crowd.hasAgent(a));
  EXPECT_EQ(crowd.agentCount(), 1);
  const int c = crowd.addAgent({-16, 0.3f, -4}, landAnimal());
  ASSERT_GE(c, 0);
  EXPECT_NE(c, a);  // a stale id never reaches the newcomer
  // A removed id reads as the zero vector.
  EXPECT_EQ(crowd.position(a), glm::vec3(0.0f));
  EXPECT_TRUE(crowd.setDestination(c, {-16, 0.3f, -10}));
  // Removing the old id a second time must do nothing, even though c was added after a left.
  crowd.removeAgent(a);
  EXPECT_TRUE(crowd.hasAgent(c));
}

TEST(NavCrowdTest, SpeedStopAndHeading) {
  NavCrowd crowd(smallLakeMesh());
  const int id = crowd.addAgent({-19, 0.3f, -4}, landAnimal());
  ASSERT_GE(id, 0);
  // Overrides the maxSpeed of 3.5 given when the agent was added.
  crowd.setSpeed(id, 1.5f);
  ASSERT_TRUE(crowd.setDestination(id, {-19, 0.3f, 10}));
  // Two seconds at 1.5 cover at most 3 of the 14 units, so the agent is still walking at a steady
  // pace when its velocity is read.
  for (int frame = 0; frame < 120; ++frame) crowd.update(kDt);
  const glm::vec3 v = crowd.velocity(id);
  EXPECT_NEAR(glm::length(v), 1.5f, 0.1f);
  // The ratio is the cosine of the angle to +z; above 0.9 means within about 26 degrees.
  EXPECT_GT(v.z / glm::length(v), 0.9f);  // heading north, towards the destination
  EXPECT_FALSE(crowd.hasArrived(id, 1.0f));

  crowd.stop(id);
  for (int frame = 0; frame < 60; ++frame) crowd.update(kDt);
  EXPECT_LT(glm::length(crowd.velocity(id)), 0.05f);
  // The old destination is well within 100 units, so only the lack of a destination can make this
  // false.
  EXPECT_FALSE(crowd.hasArrived(id, 100.0f));  // no destination any more
}

TEST(NavCrowdTest, AgentsCarryOverWhenTheMeshIsRebuilt) {
  NavMesh mesh;
  ASSERT_TRUE(mesh.build(navtest::smallLakeLevel()));
  NavCrowd crowd(mesh);
  const int id = crowd.addAgent({-16, 0.3f, -4}, landAnimal());
  ASSERT_GE(id, 0);
  ASSERT_TRUE(crowd.setDestination(id, {-16, 0.3f, 10}));
  for (int frame = 0; frame < 60; ++frame) crowd.update(kDt);
  const glm::vec3 before = crowd.position(id);

  // Rebuilds the same object the crowd was constructed with. The crowd is not told, so the next
  // update() has to cope with the new surface.
  ASSERT_TRUE(mesh.build(navtest::smallLakeLevel()));
  crowd.update(kDt);
  // One frame at 3.5 moves about 0.06, so 0.3 leaves room for a small shift onto the new surface
  // but not for a jump back to the start.
  EXPECT_LT(flatDistance(crowd.position(id), before), 0.3f);
  // The destination is not set again: arriving shows that it survived the rebuild.
  for (int frame = 0; frame < 60 * 8 && !crowd.hasArrived(id, 1.0f); ++frame) crowd.update(kDt);
  EXPECT_TRUE(crowd.hasArrived(id, 1.0f));
}

TEST(NavCrowdTest, SteeringCareFallsWithDistanceFromTheFocusAndAtRest) {
  using S = NavCrowd::Steering;
  struct Case {
    const char* name;
    std::optional<float> focusAhead;  // how far east of the agent the focus stands; none: no focus
    std::optional<glm::vec3> destination;
    S steering;
  };
  const glm::vec3 start{-16, 0.3f, 0};
  // The distances 10, 40 and 80 each fall in a different band. The last two cases show that an
  // agent at rest gets the least care even right beside the focus.
  const Case cases[] = {
      {"walking near the focus", 10.0f, glm::vec3{-16, 0.3f, 10}, S::Full},
      {"walking a middle way off", 40.0f, glm::vec3{-16, 0.3f, 10}, S::Coarse},
      {"walking far off", 80.0f, glm::vec3{-16, 0.3f, 10}, S::Separation},
      {"walking far off without a focus", std::nullopt, glm::vec3{-16, 0.3f, 10}, S::Full},
      {"without a destination beside the focus", 2.0f, std::nullopt, S::Separation},
      {"standing at its destination beside the focus", 2.0f, start, S::Separation},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NavCrowd crowd(smallLakeMesh());
    const int id = crowd.addAgent(start, landAnimal());
    ASSERT_GE(id, 0);
    if (c.focusAhead) crowd.setFocus(start + glm::vec3{*c.focusAhead, 0, 0});
    if (c.destination) {
      ASSERT_TRUE(crowd.setDestination(id, *c.destination));
    }
    // A single update is enough for the steering level to be chosen.
    crowd.update(kDt);
    EXPECT_EQ(crowd.steering(id), c.steering);
  }
}

// Two files of six cross each other through the five-unit gap between the lake and the wall south
// of it. Near the focus they look ahead and pass without touching; far from it they only keep apart,
// and still all come through.
TEST(NavCrowdTest, CrowdsCrossingAChokeKeepApartAndComeThrough) {
  struct Case {
    const char* name;
    glm::vec3 focus;
    NavCrowd::Steering steering;
    float closestShare;  // of the two radii, the nearest any two agents may come
  };
  const Case cases[] = {
      {"focus at the gap", {0, 0.3f, -10}, NavCrowd::Steering::Full, 0.95f},
      {"focus far away", {0, 0.3f, 500}, NavCrowd::Steering::Separation, 0.8f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NavCrowd crowd(smallLakeMesh());
    crowd.setFocus(c.focus);
    struct Walker {
      int id;
      glm::vec3 target;
    };
    std::vector<Walker> walkers;
    for (int i = 0; i < 12; ++i) {
      const float side = i < 6 ? -1.0f : 1.0f;
      const float row = static_cast<float>(i % 6);
      // Walkers 0 to 5 start west and 6 to 11 east, each bound for its mirror image across x = 0.
      // Walker 4 goes from (-14, -10.8) to (14, -10.8), so the files meet head on. Neighbours in a
      // file start about 1.7 apart, more than their two radii of 1.0.
      const glm::vec3 start{side * (8.0f + 1.5f * row), 0.3f, -10.0f - 0.8f * static_cast<float>(i % 3)};
      const int id = crowd.addAgent(start, landAnimal());
      ASSERT_GE(id, 0);
      walkers.push_back({id, {-start.x, 0.3f, start.z}});
      ASSERT_TRUE(crowd.setDestination(id, walkers.back().target));
    }
    float closest = 1e9f;
    bool allArrived = false;
    for (int frame = 0; frame < 60 * 30 && !allArrived; ++frame) {
      crowd.update(kDt);
      // Assumed true each frame and cleared by any walker still under way; the loop ends early
      // once it stays true.
      allArrived = true;
      for (size_t i = 0; i < walkers.size(); ++i) {
        if (crowd.hasArrived(walkers[i].id, 1.5f)) continue;  // those at rest may bunch up
        allArrived = false;
        const glm::vec3 p = crowd.position(walkers[i].id);
        // Starting at i + 1 measures each pair once, and only while both are still walking.
        for (size_t j = i + 1; j < walkers.size(); ++j)
          if (!crowd.hasArrived(walkers[j].id, 1.5f))
            closest = std::min(closest, flatDistance(p, crowd.position(walkers[j].id)));
      }
      // Half a second in, walker 0 still has most of its 16 units to go. Checked after arrival,
      // its steering would have dropped to Separation whatever the focus.
      if (frame == 30) {
        EXPECT_EQ(crowd.steering(walkers[0].id), c.steering);
      }
    }
    EXPECT_TRUE(allArrived);
    // With a radius of 0.5 the limits are 0.95 near the focus and 0.8 far from it.
    EXPECT_GE(closest, c.closestShare * 2.0f * landAnimal().radius);
  }
}

}  // namespace
}  // namespace wt
