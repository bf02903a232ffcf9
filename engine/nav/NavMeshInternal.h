#pragma once
// What NavMesh and NavCrowd share behind the public headers: the Detour mesh, its query object and
// the Recast build that makes the mesh.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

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

// Runs the Recast pipeline over `input`. Returns null and says why in `error` when it cannot.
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
