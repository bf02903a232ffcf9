/*
 * Builds a Detour navigation mesh from level geometry, or loads its tiles from a saved file, and
 * answers path, nearest-point and on-area questions about it. A build makes the new mesh and its
 * query completely before putting them in place, so a failed build leaves the former surface in
 * use. Each successful build raises the generation, by which NavCrowd notices that it needs a new
 * crowd. The searches share one query object, and findPath also shared buffers, so they must not
 * run at the same time on one mesh, although they are const.
 */
#include "engine/nav/NavMesh.h"

#include <cmath>

#include "engine/nav/NavMeshCache.h"
#include "engine/nav/NavMeshInternal.h"

namespace wt {
namespace {

// Budgets for one search: a path across a 200 x 200 level crosses a few hundred polygons.
constexpr int kMaxSearchNodes = 8192;
// Caps both the polygons and the corners of a path; build sizes the two buffers from it, so the
// limits passed in findPath must match.
constexpr int kMaxPathPolys = 2048;

}  // namespace

NavObstacle NavObstacle::cylinder(glm::vec3 base, float radius, float height) {
  NavObstacle o;
  o.shape = Shape::Cylinder;
  o.base = base;
  o.radius = radius;
  o.height = height;
  return o;
}

NavObstacle NavObstacle::box(glm::vec3 base, glm::vec2 halfSize, float height, float yaw) {
  NavObstacle o;
  o.shape = Shape::Box;
  o.base = base;
  o.halfSize = halfSize;
  o.height = height;
  o.yaw = yaw;
  return o;
}

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
// Defined here because destroying the unique_ptr needs Impl as a complete type.
NavMesh::~NavMesh() = default;

namespace {

// The saved tiles made into a mesh, or null with `saved` saying why.
DetourMeshPtr loadSaved(const NavTilePlan& plan, uint64_t key, NavSavedSurface& saved) {
  std::string bytes, problem;
  bool missing = false;
  DetourMeshPtr mesh;
  if (readNavCacheFile(saved.file, bytes, missing, problem)) {
    std::vector<NavTileData> tiles;
    problem = decodeNavCache(bytes, key, plan, tiles, &saved.stale);
    if (problem.empty()) mesh = assembleDetourMesh(plan, tiles, &problem);
  }
  saved.loaded = mesh != nullptr;
  // A file that does not exist yet is no rejection, so only a file that was found but could not be
  // used is reported.
  if (!mesh && !missing) saved.rejected = problem;
  return mesh;
}

// Problems go to writeProblem alone: the mesh just built stays usable and build still succeeds.
void keep(const NavTilePlan& plan, uint64_t key, const std::vector<NavTileData>& tiles, NavSavedSurface& saved) {
  // A surface that would fail the check on loading is not worth writing.
  if (std::string problem = checkNavTiles(plan, tiles); !problem.empty()) {
    saved.writeProblem = "the built surface fails the loading check: " + problem;
    return;
  }
  std::string problem;
  if (!writeNavCacheFile(saved.file, encodeNavCache(key, tiles), problem)) saved.writeProblem = problem;
}

}  // namespace

bool NavMesh::build(const NavBuildInput& input, std::string* error, NavSavedSurface* saved) {
  NavTilePlan plan;
  if (!planNavTiles(input, plan, error)) return false;
  const bool keeping = saved && !saved->file.empty();
  // The results are cleared even without a file name, so none from an earlier build linger.
  if (saved) {
    saved->loaded = saved->stale = false;
    saved->rejected.clear();
    saved->writeProblem.clear();
  }
  const uint64_t key = keeping ? navCacheKey(input, plan) : 0;
  DetourMeshPtr mesh = keeping ? loadSaved(plan, key, *saved) : nullptr;
  // A missing or refused saved surface is not an error; the tiles are then built from the input
  // and saved for the next time.
  if (!mesh) {
    std::vector<NavTileData> tiles;
    if (!buildNavTiles(input, plan, tiles, error)) return false;
    mesh = assembleDetourMesh(plan, tiles, error);
    if (!mesh) return false;
    if (keeping) keep(plan, key, tiles, *saved);
  }
  // Set up against the new mesh while the old pair is still in place, so returning here changes
  // nothing in impl_.
  DetourQueryPtr query(dtAllocNavMeshQuery());
  if (!query || dtStatusFailed(query->init(mesh.get(), kMaxSearchNodes))) {
    if (error) *error = "navmesh: out of memory for the path search";
    return false;
  }
  // The old query points into the old mesh, so it goes first.
  impl_->query = std::move(query);
  impl_->mesh = std::move(mesh);
  // Detail heights may stray a cell from the triangles they sample.
  impl_->surfaceTolerance = input.agent.maxClimb + input.cellHeight;
  impl_->pathPolys.resize(kMaxPathPolys);
  // Each corner takes three floats, so 2048 corners need 6144.
  impl_->straightPath.resize(kMaxPathPolys * 3);
  ++impl_->generation;
  return true;
}

bool NavMesh::isBuilt() const { return impl_->mesh != nullptr; }

int NavMesh::polygonCount() const {
  if (!impl_->mesh) return 0;
  const dtNavMesh& mesh = *impl_->mesh;
  int count = 0;
  // getMaxTiles counts slots, not tiles in use; an empty slot has no header and is skipped.
  for (int i = 0; i < mesh.getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh.getTile(i);
    if (tile && tile->header) count += tile->header->polyCount;
  }
  return count;
}

std::vector<glm::vec3> NavMesh::findPath(glm::vec3 from, glm::vec3 to, uint32_t areaMask,
                                         glm::vec3 searchExtents) const {
  if (!impl_->query) return {};
  dtNavMeshQuery& query = *impl_->query;
  const dtQueryFilter filter = areaFilter(areaMask);
  dtPolyRef startRef = 0, endRef = 0;
  float start[3], end[3];
  query.findNearestPoly(&from.x, &searchExtents.x, &filter, &startRef, start);
  query.findNearestPoly(&to.x, &searchExtents.x, &filter, &endRef, end);
  // A reference still 0 means that no allowed polygon lies within the search box around that end.
  if (!startRef || !endRef) return {};

  dtPolyRef* polys = impl_->pathPolys.data();
  int polyCount = 0;
  query.findPath(startRef, endRef, start, end, &filter, polys, &polyCount, kMaxPathPolys);
  // A partial result ends somewhere short of the goal; callers want a way there or nothing.
  if (polyCount == 0 || polys[polyCount - 1] != endRef) return {};

  // Pulls the chain of polygons into corner points. The first is the snapped start, not `from`
  // itself, and a clear straight way gives just start and end.
  float* corners = impl_->straightPath.data();
  int cornerCount = 0;
  if (dtStatusFailed(
          query.findStraightPath(start, end, polys, polyCount, corners, nullptr, nullptr, &cornerCount, kMaxPathPolys)))
    return {};
  std::vector<glm::vec3> path(static_cast<size_t>(cornerCount));
  for (int i = 0; i < cornerCount; ++i) path[i] = {corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]};
  return path;
}

std::optional<glm::vec3> NavMesh::nearestPoint(glm::vec3 p, uint32_t areaMask, glm::vec3 searchExtents) const {
  if (!impl_->query) return std::nullopt;
  const dtQueryFilter filter = areaFilter(areaMask);
  dtPolyRef ref = 0;
  glm::vec3 nearest;
  impl_->query->findNearestPoly(&p.x, &searchExtents.x, &filter, &ref, &nearest.x);
  if (!ref) return std::nullopt;
  return nearest;
}

bool NavMesh::isOnArea(glm::vec3 p, uint32_t areaMask) const {
  if (!impl_->query) return false;
  // Agents slide along polygon edges and paths run along them, so a point a rounding error outside
  // its polygon still counts.
  constexpr float kEdgeTolerance = 0.01f;
  const dtQueryFilter filter = areaFilter(areaMask);
  const float tolerance = impl_->surfaceTolerance;
  // A thin upright box: 0.01 to each side, but the whole height tolerance up and down.
  const float extents[3] = {kEdgeTolerance, tolerance, kEdgeTolerance};
  dtPolyRef ref = 0;
  glm::vec3 nearest;
  impl_->query->findNearestPoly(&p.x, extents, &filter, &ref, &nearest.x);
  if (!ref) return false;
  const float dx = nearest.x - p.x, dz = nearest.z - p.z;
  // The search picks polygons by their bounds, so the nearest point may still lie outside the box
  // and is measured again. An offset of 0.005 passes (0.000025 against 0.0001), while 0.02 fails
  // (0.0004).
  return dx * dx + dz * dz <= kEdgeTolerance * kEdgeTolerance && std::abs(nearest.y - p.y) <= tolerance;
}

}  // namespace wt
