#pragma once
// What the navigation surface is built from: any component that adds walkable triangles (the
// terrain as land, a water surface as water) or obstacles (static collision volumes) to the
// build input. NavigationSurface gathers every such component of the level.
#include "engine/nav/NavMesh.h"

namespace wt {

class NavGeometrySource {
 public:
  virtual ~NavGeometrySource() = default;
  // Appends this component's share in world coordinates; adds nothing when it does not take part.
  virtual void addNavGeometry(NavBuildInput& input) const = 0;
};

}  // namespace wt
