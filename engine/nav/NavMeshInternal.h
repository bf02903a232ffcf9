#pragma once
// What NavMesh, NavCrowd and the saved-surface cache share behind the public headers: the Detour
// mesh, its query object, and the Recast build that makes the mesh in two halves (tiles in the form
// the pipeline hands Detour, then the mesh made of them), so that tiles can also come from a file.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/nav/NavMesh.h"

namespace wt {

struct DetourMeshDeleter {
  void operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }
};
struct DetourQueryDeleter {
  void operator()(dtNavMeshQuery* query) const { dtFreeNavMeshQuery(query); }
};
using DetourMeshPtr = std::unique_ptr<dtNavMesh, DetourMeshDeleter>;
using DetourQueryPtr = std::unique_ptr<dtNavMeshQuery, DetourQueryDeleter>;

// How a level is cut into tiles and sampled; everything here follows from the build input.
struct NavTilePlan {
  rcConfig cfg{};  // for one tile: bounds are set per tile
  float gridMin[3] = {}, gridMax[3] = {};
  int tilesX = 0, tilesZ = 0;
  int tileBits = 0;         // of a polygon reference, for the tile index
  int maxPolysPerTile = 0;  // what the remaining bits can number
  float agentHeight = 0, agentRadius = 0, agentClimb = 0;
  float tileSize() const { return static_cast<float>(cfg.tileSize) * cfg.cs; }
};

// One tile as the pipeline's last stage leaves it: the polygon mesh and its detail triangles.
struct NavTileData {
  int tileX = 0, tileZ = 0;
  float bmin[3] = {}, bmax[3] = {};
  std::vector<uint16_t> verts;         // x, y, z in cells from bmin
  std::vector<uint16_t> polys;         // per polygon DT_VERTS_PER_POLYGON corners, then as many neighbours
  std::vector<uint8_t> areas;          // NavArea id per polygon; also its flags
  std::vector<uint32_t> detailMeshes;  // per polygon: first detail vertex, count, first triangle, count
  std::vector<float> detailVerts;      // x, y, z in world units; each polygon's own corners first
  std::vector<uint8_t> detailTris;     // three corners (of the polygon's detail vertices) and edge flags
  int polyCount() const { return static_cast<int>(areas.size()); }
};

// Checks the input and works out the tiling. False with `error` set when it cannot be built.
bool planNavTiles(const NavBuildInput& input, NavTilePlan& plan, std::string* error);
// Runs the Recast pipeline over every tile of the plan, on all cores; tiles with nothing walkable
// are left out. False with `error` set when a tile fails.
bool buildNavTiles(const NavBuildInput& input, const NavTilePlan& plan, std::vector<NavTileData>& tiles,
                   std::string* error);
// The Detour mesh made of `tiles`, which must pass checkNavTiles. Null with `error` set when Detour
// refuses them.
DetourMeshPtr assembleDetourMesh(const NavTilePlan& plan, const std::vector<NavTileData>& tiles, std::string* error);
// Whether tiles from outside (a file) are safe to hand Detour: every count, index and neighbour in
// range, coordinates finite and inside their tile, polygons convex and joined along shared edges.
// Returns what is wrong, or an empty string.
std::string checkNavTiles(const NavTilePlan& plan, const std::vector<NavTileData>& tiles);

// Plan, build and assemble in one.
DetourMeshPtr buildDetourMesh(const NavBuildInput& input, std::string* error);

// Polygons pass when their flags share a bit with `areaMask`; polygon flags equal their NavArea id.
inline dtQueryFilter areaFilter(uint32_t areaMask) {
  dtQueryFilter filter;
  filter.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffffu));
  filter.setExcludeFlags(0);
  return filter;
}

struct NavMesh::Impl {
  DetourMeshPtr mesh;
  DetourQueryPtr query;
  float surfaceTolerance = 0.0f;  // how far off the surface isOnArea still counts a point
  uint64_t generation = 0;        // bumped by every successful build, so crowds know to move to the new mesh
  std::vector<dtPolyRef> pathPolys;
  std::vector<float> straightPath;
};

}  // namespace wt
