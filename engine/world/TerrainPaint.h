#pragma once
// How the ground is painted: the share of each layer (grass, trail dirt, sand, shore mud, rock)
// at a point, from its height above the water, its slope and its distance from the nearest
// trail. Layers are laid one over another, so the shares always add up to one and neighbouring
// points blend smoothly.
#include <vector>

#include <glm/glm.hpp>

namespace wt {

struct TerrainLayers {
  float grass = 1.f, path = 0.f, sand = 0.f, mud = 0.f, rock = 0.f;
};

struct TerrainPaintRules {
  float waterLevel = 0.f;  ///< world height of the water. [units]
  float sandMargin = 0.8f;  ///< sand lies below waterLevel + sandMargin. [units]
  float rockSlope = 34.f;  ///< ground steeper than this is rock. [degrees]
  float pathWidth = 2.6f;  ///< full width of a trail. [units]
};

// A trail: a polyline over the ground in world (x, z).
using Trail = std::vector<glm::vec2>;

// Distance in the ground plane from p to the nearest trail; very large without any.
float distanceToTrails(const std::vector<Trail>& trails, glm::vec2 p);

TerrainLayers paintLayers(const TerrainPaintRules& rules, float worldHeight, float slopeDegrees, float trailDistance);

}  // namespace wt
