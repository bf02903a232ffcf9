#pragma once
// Builds the level's navigation mesh when the level starts (or, if an agent needs it first, just
// before the first agent moves): the terrain as land, water surfaces as water, and the static
// collision volumes carved out as obstacles. Put one on the level's root or its terrain.
#include <string>

#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMesh.h"
#include "engine/scene/Fields.h"

namespace wt {

class NavigationSystem;

class NavigationSurface : public Component {
 public:
  static void describe(Fields& f);

  float agentRadius = 0.4f;     ///< clearance kept from obstacles and edges. [units, > 0]
  float agentHeight = 1.5f;     ///< [units, > 0]
  float maxClimb = 0.5f;        ///< [units, >= 0]
  float maxSlope = 45.f;        ///< [degrees, 0 < value < 90]
  float cellSize = 0.3f;        ///< [units, > 0]
  float cellHeight = 0.2f;      ///< [units, > 0]
  // Obstacles of inactive objects count too, so content switched on later (a story's trees) is
  // walked round from the start; animals and what rides a dynamic body never count.
  bool includeInactive = true;
  // The level's animals steer round each other with full care near the first active object with
  // this tag (the player), with less further out; see NavCrowd::SteeringDetail.
  std::string focusTag = "Player";
  float fullAvoidanceWithin = NavCrowd::SteeringDetail{}.fullWithin;      ///< [units, >= 0]
  float coarseAvoidanceWithin = NavCrowd::SteeringDetail{}.coarseWithin;  ///< [units, >= 0]
  int steeringRefreshFrames = NavCrowd::SteeringDetail{}.refreshFrames;   ///< [frames, >= 1]

  void onEnable() override;
  void start() override;

  // Gathers the level's geometry and builds now; false (logged) when it cannot be built. With
  // `keep`, the surface is loaded from the level's file in the data folder or saved to it.
  bool build(bool keep = true);
  // build() as an operation scene controls may bind, after the level's layout changed. Not kept:
  // the file holds the surface the level starts with.
  void rebuild() { build(false); }
  bool built() const { return built_; }
  // What build() hands the navigation mesh, for tests and tools.
  NavBuildInput gather() const;

 private:
  NavigationSystem* system() const;
  bool built_ = false;
};

}  // namespace wt
