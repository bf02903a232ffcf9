// The Recast pipeline: level triangles and obstacles in, a tiled Detour mesh out. Tiles are built on
// all cores. Budget: a 200 x 200 level with hills, a lake and 300 obstacles (80k triangles) builds in
// about 25 ms on 15 cores, 70 ms on 4 and 270 ms on one (bench/nav_bench.cpp, Release); loading the
// same tiles from their saved file takes about 1.5 ms.
// The saved file (NavMeshCache.h) is keyed by the input and the planned settings, not by this code:
// a change here that makes other tiles from the same input must raise kNavCacheVersion.
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <exception>
#include <glm/common.hpp>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/nav/NavMeshInternal.h"

namespace wt {
namespace {

// A level above this many cells costs more memory than any level of ours needs; it usually means the
// cell size is wrong.
constexpr int64_t kMaxCells = 4096LL * 4096LL;
// Side of a tile in cells: small enough to spread over the cores, large enough that the border each
// tile rasterizes twice stays a small share.
constexpr int kTileCells = 96;
// Polygon references have 22 bits for tile and polygon index together.
constexpr int kRefBits = 22;

// Keeps the first error Recast reports, so the caller hears why a build failed.
class ErrorContext : public rcContext {
 public:
  // The base class switches logging and timing on together. Logging has to stay on, because Recast
  // drops messages before they reach doLog otherwise.
  ErrorContext() : rcContext(true) { enableTimer(false); }
  const std::string& firstError() const { return firstError_; }

 protected:
  // Only the first error is kept, so a follow-up message cannot hide the cause. The text is
  // copied, since `msg` need not outlive the call.
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category == RC_LOG_ERROR && firstError_.empty()) firstError_.assign(msg, static_cast<size_t>(len));
  }

 private:
  std::string firstError_;
};

// The free function is a template argument, so the pointers below need no stored deleter and each
// early return in buildTile still releases what was allocated with Recast's matching call.
template <class T, void (*Free)(T*)>
struct RecastDeleter {
  void operator()(T* p) const { Free(p); }
};
using HeightfieldPtr = std::unique_ptr<rcHeightfield, RecastDeleter<rcHeightfield, rcFreeHeightField>>;
using CompactPtr = std::unique_ptr<rcCompactHeightfield, RecastDeleter<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContoursPtr = std::unique_ptr<rcContourSet, RecastDeleter<rcContourSet, rcFreeContourSet>>;
using PolyMeshPtr = std::unique_ptr<rcPolyMesh, RecastDeleter<rcPolyMesh, rcFreePolyMesh>>;
using DetailPtr = std::unique_ptr<rcPolyMeshDetail, RecastDeleter<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

// Says why in `error`, when given.
bool fail(std::string* error, std::string text) {
  // The result is false in every case, so a caller can report and leave in one statement: `return
  // fail(error, ...)`.
  if (error) *error = std::move(text);
  return false;
}

// Smallest number of bits that can number `count` things: 1 gives 0, 16 gives 4, 17 gives 5.
int bitsFor(int count) {
  int bits = 0;
  while ((1 << bits) < count) ++bits;
  return bits;
}

// Returns what is wrong with the input, or an empty string.
std::string validate(const NavBuildInput& in) {
  const NavAgentShape& a = in.agent;
  if (in.vertices.empty() || in.indices.empty()) return "no triangles";
  if (in.indices.size() % 3 != 0) return "index count " + std::to_string(in.indices.size()) + " is not a multiple of 3";
  // Recast and Detour take counts and indices as int, so larger inputs could not be passed on.
  if (in.vertices.size() > static_cast<size_t>(INT32_MAX) || in.indices.size() > static_cast<size_t>(INT32_MAX))
    return "too many triangles";
  const size_t triangles = in.indices.size() / 3;
  if (in.triangleAreas.size() != triangles)
    return std::to_string(in.triangleAreas.size()) + " triangle areas for " + std::to_string(triangles) + " triangles";
  // Later steps use the indices to address the vertices directly, with no check of their own.
  for (uint32_t index : in.indices)
    if (index >= in.vertices.size()) return "index " + std::to_string(index) + " is past the last vertex";
  // Area ids later become polygon flags. A combined value such as 3 would match both a land query
  // and a water query.
  for (uint8_t area : in.triangleAreas)
    if (area != NavArea::None && area != NavArea::Land && area != NavArea::Water)
      return "unknown area id " + std::to_string(area);
  // Written as `!(x > 0)` rather than `x <= 0` so that NaN is refused too. This has to come before
  // the divisions by cellHeight below.
  if (!(in.cellSize > 0.0f) || !(in.cellHeight > 0.0f)) return "cell size and cell height must be positive";
  if (!(a.radius > 0.0f) || !(a.height > 0.0f) || !(a.maxClimb >= 0.0f))
    return "agent radius, height or climb out of range";
  if (!(a.maxSlopeDegrees > 0.0f && a.maxSlopeDegrees < 90.0f)) return "agent slope must be between 0 and 90 degrees";
  // With a cell height of 0.2, the limit of 250 cells is reached at 50 units.
  if (a.height / in.cellHeight > 250.0f || a.maxClimb / in.cellHeight > 250.0f)
    return "agent height or climb spans too many cells; raise the cell height";
  for (const NavObstacle& o : in.obstacles) {
    // Only the sizes the shape uses are checked; a cylinder may carry any halfSize and a box any
    // radius.
    const bool sized =
        o.shape == NavObstacle::Shape::Cylinder ? o.radius > 0.0f : (o.halfSize.x > 0.0f && o.halfSize.y > 0.0f);
    if (!sized || !(o.height > 0.0f)) return "obstacle with no size";
  }
  return {};
}

// Nobody walks under a water surface: every span below the highest water span of a column is cleared,
// so a lake bed is unreachable even when its triangles were marked as land.
void clearBelowWater(rcHeightfield& hf) {
  const int columns = hf.width * hf.height;
  for (int i = 0; i < columns; ++i) {
    rcSpan* topWater = nullptr;
    // Recast links the spans of a column from low to high, so the last match is the highest water.
    for (rcSpan* s = hf.spans[i]; s; s = s->next)
      if (s->area == NavArea::Water) topWater = s;
    if (!topWater) continue;
    // Spans above the water, such as a bridge deck, keep their area. A second water span lower in
    // the column is cleared like the bed.
    for (rcSpan* s = hf.spans[i]; s != topWater; s = s->next) s->area = RC_NULL_AREA;
  }
}

// Marks obstacles before erosion so that erosion widens them by the agent radius, like walls.
void carveObstacles(rcContext& ctx, const std::vector<NavObstacle>& obstacles, float reachBelow,
                    rcCompactHeightfield& chf) {
  // Each tile is offered all obstacles; Recast clips each one to the tile's heightfield, so those
  // elsewhere mark nothing.
  for (const NavObstacle& o : obstacles) {
    // Uneven ground under a trunk sits a little below its base; reach down so it is carved anyway.
    const float bottom = o.base.y - reachBelow;
    const float top = o.base.y + o.height;
    if (o.shape == NavObstacle::Shape::Cylinder) {
      const float pos[3] = {o.base.x, bottom, o.base.z};
      // The cylinder call takes a height measured from its lowered bottom. With base.y 10, height
      // 2 and reachBelow 0.7 it runs from 9.3 for 2.7 units, so the top stays at 12.
      rcMarkCylinderArea(&ctx, pos, o.radius, top - bottom, RC_NULL_AREA, chf);
      continue;
    }
    const float c = std::cos(o.yaw), s = std::sin(o.yaw);
    // The corners must follow the outline in order; swapping two would make a crossed shape and
    // carve the wrong cells.
    const float local[4][2] = {{-o.halfSize.x, -o.halfSize.y},
                               {o.halfSize.x, -o.halfSize.y},
                               {o.halfSize.x, o.halfSize.y},
                               {-o.halfSize.x, o.halfSize.y}};
    float corners[12];
    for (int k = 0; k < 4; ++k) {
      // Rotation about +y turns +x towards -z: at a quarter turn the local point (1, 0) lands at
      // (0, -1) from the base.
      corners[k * 3 + 0] = o.base.x + c * local[k][0] + s * local[k][1];
      corners[k * 3 + 1] = bottom;
      corners[k * 3 + 2] = o.base.z - s * local[k][0] + c * local[k][1];
    }
    rcMarkConvexPolyArea(&ctx, corners, 4, bottom, top, RC_NULL_AREA, chf);
  }
}

// What every tile shares: the plan, the slope-checked triangle areas and, per tile, the triangles
// that reach into it.
struct TiledBuild {
  // The three references are borrowed, so the input and the plan must outlive this object. `cfg`
  // is the plan's own config, not a copy.
  const NavBuildInput& in;
  const NavTilePlan& plan;
  const rcConfig& cfg;
  // One entry per input triangle: the input's area id, or RC_NULL_AREA once the slope check has
  // refused the triangle.
  std::vector<uint8_t> areas;
  // Indexed by tz * tilesX + tx. A triangle near a tile edge is listed in several tiles.
  std::vector<std::vector<int>> tileTriangles;

  TiledBuild(const NavBuildInput& input, const NavTilePlan& tilePlan) : in(input), plan(tilePlan), cfg(tilePlan.cfg) {}

  // Recast wants a flat float array; this relies on glm::vec3 being three floats with no padding.
  const float* verts() const { return &in.vertices[0].x; }
  int vertCount() const { return static_cast<int>(in.vertices.size()); }
  void tileBounds(int tx, int tz, float* bmin, float* bmax) const;
  void bucketTriangles();
  std::string buildTile(int tx, int tz, NavTileData& out, bool& walkable) const;
};

// World box of a tile including its border, so neighbouring boxes overlap. With cells of 0.3 and a
// border of 5 cells, tile 1 runs from 27.3 to 59.1 past the grid's minimum, which is 106 cells.
// The height range is the whole grid's, so all tiles measure height from the same zero.
void TiledBuild::tileBounds(int tx, int tz, float* bmin, float* bmax) const {
  const float tileSize = static_cast<float>(kTileCells) * cfg.cs;
  const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
  const float* gridMin = plan.gridMin;
  bmin[0] = gridMin[0] + static_cast<float>(tx) * tileSize - border;
  bmin[1] = gridMin[1];
  bmin[2] = gridMin[2] + static_cast<float>(tz) * tileSize - border;
  bmax[0] = gridMin[0] + static_cast<float>(tx + 1) * tileSize + border;
  bmax[1] = plan.gridMax[1];
  bmax[2] = gridMin[2] + static_cast<float>(tz + 1) * tileSize + border;
}

// Needs `areas` to be final: a triangle skipped here is in no tile's list and is never rasterized.
void TiledBuild::bucketTriangles() {
  const int tilesX = plan.tilesX, tilesZ = plan.tilesZ;
  const float* gridMin = plan.gridMin;
  tileTriangles.assign(static_cast<size_t>(tilesX) * tilesZ, {});
  const float tileSize = static_cast<float>(kTileCells) * cfg.cs;
  const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
  // Clamped because the widened box of a triangle at the level's edge reaches past the grid, to
  // tile -1 or `count`.
  auto tileOf = [&](float v, float origin, int count) {
    return std::clamp(static_cast<int>(std::floor((v - origin) / tileSize)), 0, count - 1);
  };
  const int triCount = static_cast<int>(in.indices.size() / 3);
  for (int t = 0; t < triCount; ++t) {
    // RC_NULL_AREA and NavArea::None are both 0, so this drops triangles the input marked None as
    // well as the too steep ones.
    if (areas[t] == RC_NULL_AREA) continue;
    glm::vec3 lo = in.vertices[in.indices[t * 3]], hi = lo;
    for (int k = 1; k < 3; ++k) {
      lo = glm::min(lo, in.vertices[in.indices[t * 3 + k]]);
      hi = glm::max(hi, in.vertices[in.indices[t * 3 + k]]);
    }
    // Widened by the border because a tile also rasterizes a strip of its neighbours. With tiles
    // of 28.8 and a border of 1.5, a triangle ending at 28 still goes into tile 1, since 29.5 lies
    // past the edge.
    const int x0 = tileOf(lo.x - border, gridMin[0], tilesX), x1 = tileOf(hi.x + border, gridMin[0], tilesX);
    const int z0 = tileOf(lo.z - border, gridMin[2], tilesZ), z1 = tileOf(hi.z + border, gridMin[2], tilesZ);
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) tileTriangles[static_cast<size_t>(z) * tilesX + x].push_back(t);
  }
}

// Leaves `walkable` false for a tile with nothing to walk on. Returns what failed, or nothing.
std::string TiledBuild::buildTile(int tx, int tz, NavTileData& out, bool& walkable) const {
  walkable = false;
  const std::vector<int>& triangles = tileTriangles[static_cast<size_t>(tz) * plan.tilesX + tx];
  if (triangles.empty()) return {};

  // A copy, because the bounds differ per tile while `cfg` is shared by all the workers.
  rcConfig tile = cfg;
  tileBounds(tx, tz, tile.bmin, tile.bmax);
  // The indices still refer to the level's whole vertex array, so no vertices are copied per tile.
  std::vector<int> tris;
  std::vector<uint8_t> triAreas;
  tris.reserve(triangles.size() * 3);
  triAreas.reserve(triangles.size());
  for (int t : triangles) {
    for (int k = 0; k < 3; ++k) tris.push_back(static_cast<int>(in.indices[t * 3 + k]));
    triAreas.push_back(areas[t]);
  }

  // One context per tile: workers run at the same time and a shared one would mix their errors.
  ErrorContext ctx;
  auto failed = [&](const char* stage) {
    std::string error =
        "navmesh: " + std::string(stage) + " failed in tile " + std::to_string(tx) + "," + std::to_string(tz);
    if (!ctx.firstError().empty()) error += ": " + ctx.firstError();
    return error;
  };

  HeightfieldPtr solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, tile.width, tile.height, tile.bmin, tile.bmax, tile.cs, tile.ch))
    return failed("heightfield");
  // The climb height is also the merge threshold: where overlapping spans have tops that close,
  // Recast keeps the larger area id, so Water (2) wins over Land (1).
  if (!rcRasterizeTriangles(&ctx, verts(), vertCount(), tris.data(), triAreas.data(), static_cast<int>(triAreas.size()),
                            *solid, tile.walkableClimb))
    return failed("rasterizing");
  // Done before the filters, because the next one can pass a walkable span's area up to an
  // unwalkable span just above it, and a lake bed must have none to pass on.
  clearBelowWater(*solid);
  // This filter makes low steps walkable again and would undo the ledge filter's work if it ran
  // after it.
  rcFilterLowHangingWalkableObstacles(&ctx, tile.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, tile.walkableHeight, tile.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, tile.walkableHeight, *solid);

  CompactPtr chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, tile.walkableHeight, tile.walkableClimb, *solid, *chf))
    return failed("compact heightfield");
  // Frees the heightfield early; several tiles are in memory at once.
  solid.reset();
  // With a climb of 0.5 and a cell height of 0.2 the carving reaches 0.7 below each base.
  carveObstacles(ctx, in.obstacles, in.agent.maxClimb + tile.ch, *chf);
  if (!rcErodeWalkableArea(&ctx, tile.walkableRadius, *chf)) return failed("erosion");
  // The region step grows its regions from this distance field, so it must be built after erosion
  // and before rcBuildRegions.
  if (!rcBuildDistanceField(&ctx, *chf)) return failed("distance field");
  if (!rcBuildRegions(&ctx, *chf, tile.borderSize, tile.minRegionArea, tile.mergeRegionArea)) return failed("regions");

  ContoursPtr contours(rcAllocContourSet());
  if (!contours || !rcBuildContours(&ctx, *chf, tile.maxSimplificationError, tile.maxEdgeLen, *contours))
    return failed("contours");
  // Obstacles, erosion or the filters can leave nothing of a tile. That is no failure: the error
  // is empty and `walkable` stays false.
  if (contours->nconts == 0) return {};
  PolyMeshPtr poly(rcAllocPolyMesh());
  if (!poly || !rcBuildPolyMesh(&ctx, *contours, tile.maxVertsPerPoly, *poly)) return failed("polygon mesh");
  if (poly->npolys == 0) return {};
  // A polygon index past this budget would not fit in the bits that a polygon reference leaves for
  // it.
  if (poly->npolys > plan.maxPolysPerTile) return failed("polygon budget");
  DetailPtr detail(rcAllocPolyMeshDetail());
  if (!detail || !rcBuildPolyMeshDetail(&ctx, *poly, *chf, tile.detailSampleDist, tile.detailSampleMaxError, *detail))
    return failed("detail mesh");
  chf.reset();
  contours.reset();

  out.tileX = tx;
  out.tileZ = tz;
  // These bounds exclude the border, unlike tile.bmin and tile.bmax: Recast takes it off when it
  // builds the contours.
  rcVcopy(out.bmin, poly->bmin);
  rcVcopy(out.bmax, poly->bmax);
  const int polys = poly->npolys;
  out.verts.assign(poly->verts, poly->verts + poly->nverts * 3);
  // Each polygon has 2 * nvp entries: its vertex indices, then its neighbours.
  out.polys.assign(poly->polys, poly->polys + polys * 2 * poly->nvp);
  out.areas.assign(poly->areas, poly->areas + polys);
  out.detailMeshes.assign(detail->meshes, detail->meshes + polys * 4);
  out.detailVerts.assign(detail->verts, detail->verts + detail->nverts * 3);
  out.detailTris.assign(detail->tris, detail->tris + detail->ntris * 4);
  walkable = true;
  return {};
}

}  // namespace

// Checks the input, then derives the settings and the tile grid from it. After a failure `plan`
// may be partly filled and must not be used.
bool planNavTiles(const NavBuildInput& in, NavTilePlan& plan, std::string* error) {
  if (std::string problem = validate(in); !problem.empty()) return fail(error, "navmesh: " + problem);
  const NavAgentShape& agent = in.agent;
  rcConfig& cfg = plan.cfg;
  cfg.cs = in.cellSize;
  cfg.ch = in.cellHeight;
  cfg.walkableSlopeAngle = agent.maxSlopeDegrees;
  // Rounded to the strict side: height and radius up, climb down. A radius of 0.5 with cells of
  // 0.3 becomes 2 cells; a climb of 0.5 with a cell height of 0.2 becomes 2, not 3.
  cfg.walkableHeight = static_cast<int>(std::ceil(agent.height / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(agent.maxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(agent.radius / cfg.cs));
  // Twelve world units expressed in cells: 24 at a cell size of 0.5.
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  // Both limits count cells. At a cell size of 0.3, 64 cells are 5.76 square units and 400 cells
  // are 36.
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  // Has to equal the `nvp` given to Detour in assembleDetourMesh, whose polygons have this fixed
  // size.
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.detailSampleDist = cfg.cs * 6.0f;
  cfg.detailSampleMaxError = cfg.ch;
  cfg.tileSize = kTileCells;
  // Erosion eats into the edge of each tile's heightfield; the border keeps that out of the tile.
  cfg.borderSize = cfg.walkableRadius + 3;
  // Tile plus a border on both sides: 96 + 2 * 5 = 106 cells for a radius of 2 cells. It must
  // agree with the box from tileBounds.
  cfg.width = cfg.height = kTileCells + 2 * cfg.borderSize;
  // Detour takes the agent in world units, so the unrounded sizes are kept beside the cell counts.
  plan.agentHeight = agent.height;
  plan.agentRadius = agent.radius;
  plan.agentClimb = agent.maxClimb;

  rcCalcBounds(&in.vertices[0].x, static_cast<int>(in.vertices.size()), plan.gridMin, plan.gridMax);
  plan.gridMax[1] += agent.height;
  int gridW = 0, gridH = 0;
  rcCalcGridSize(plan.gridMin, plan.gridMax, cfg.cs, &gridW, &gridH);
  // Multiplied in 64 bits, since the product of two int sizes can overflow.
  if (static_cast<int64_t>(gridW) * gridH > kMaxCells)
    return fail(error, "navmesh: level of " + std::to_string(gridW) + " x " + std::to_string(gridH) +
                           " cells is too large; raise the cell size");
  // A span stores its heights in a limited number of bits, so a taller level could not be
  // represented.
  if ((plan.gridMax[1] - plan.gridMin[1]) / cfg.ch >= static_cast<float>(RC_SPAN_MAX_HEIGHT))
    return fail(error, "navmesh: level is too tall for the cell height");
  // Rounded up so that a partial tile counts: 667 cells need 7 tiles.
  plan.tilesX = (gridW + kTileCells - 1) / kTileCells;
  plan.tilesZ = (gridH + kTileCells - 1) / kTileCells;
  // 7 x 7 tiles need 6 bits, which leaves 16 for polygons, or 65536 per tile. More tiles mean
  // fewer polygons in each.
  plan.tileBits = bitsFor(plan.tilesX * plan.tilesZ);
  plan.maxPolysPerTile = 1 << (kRefBits - plan.tileBits);
  return true;
}

// Expects a plan that planNavTiles made from this same input, because nothing is checked again
// here. `out` receives only tiles with something to walk on.
bool buildNavTiles(const NavBuildInput& in, const NavTilePlan& plan, std::vector<NavTileData>& out,
                   std::string* error) {
  TiledBuild build(in, plan);
  // A copy, because the slope check below overwrites entries and the input is const.
  build.areas = in.triangleAreas;
  {
    ErrorContext ctx;
    // Must run before bucketTriangles, which reads the result. The indices can be read as int
    // because validate keeps them below INT32_MAX.
    rcClearUnwalkableTriangles(&ctx, plan.cfg.walkableSlopeAngle, build.verts(), build.vertCount(),
                               reinterpret_cast<const int*>(in.indices.data()), static_cast<int>(in.indices.size() / 3),
                               build.areas.data());
  }
  build.bucketTriangles();

  const int tileCount = plan.tilesX * plan.tilesZ;
  std::vector<NavTileData> tiles(static_cast<size_t>(tileCount));
  std::vector<std::string> errors(static_cast<size_t>(tileCount));
  // Not vector<bool>: that packs neighbours into one byte, and workers writing different tiles
  // would then race.
  std::vector<char> walkable(static_cast<size_t>(tileCount), 0);
  std::atomic<int> next{0};
  auto work = [&] {
    // The shared counter hands out each tile once, so a worker that finishes early takes the next.
    // Each worker writes only to the slots of its own index.
    for (int i = next++; i < tileCount; i = next++) {
      try {
        bool any = false;
        // Tiles are numbered row by row: with 7 tiles along x, index 9 is tile 2,1.
        errors[i] = build.buildTile(i % plan.tilesX, i / plan.tilesX, tiles[i], any);
        walkable[i] = any;
      } catch (const std::exception&) {  // an exception leaving a worker would end the program
        errors[i] = "navmesh: out of memory";
      }
    }
  };
  // hardware_concurrency may return 0 when it cannot tell; the clamp then leaves one thread. More
  // threads than tiles would have nothing to do.
  const int threadCount = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, tileCount);
  std::vector<std::thread> workers;
  // Starts at 1 because the calling thread works as well.
  for (int i = 1; i < threadCount; ++i) workers.emplace_back(work);
  work();
  // The results may be read only after every worker has been joined.
  for (std::thread& worker : workers) worker.join();

  out.clear();
  // Collected by index, so neither the order of the tiles nor the error reported, that of the
  // lowest failing index, depends on thread timing.
  for (int i = 0; i < tileCount; ++i) {
    if (!errors[i].empty()) return fail(error, errors[i]);
    if (walkable[i]) out.push_back(std::move(tiles[i]));
  }
  return !out.empty() || fail(error, "navmesh: nothing is walkable");
}

DetourMeshPtr assembleDetourMesh(const NavTilePlan& plan, const std::vector<NavTileData>& tiles, std::string* error) {
  auto refuse = [error](std::string why) {
    fail(error, std::move(why));
    return DetourMeshPtr{};
  };
  dtNavMeshParams params{};
  rcVcopy(params.orig, plan.gridMin);
  params.tileWidth = params.tileHeight = plan.tileSize();
  // A power of two at or above the tile count: 64 for 49 tiles.
  params.maxTiles = 1 << plan.tileBits;
  params.maxPolys = plan.maxPolysPerTile;
  DetourMeshPtr mesh(dtAllocNavMesh());
  if (!mesh || dtStatusFailed(mesh->init(&params))) return refuse("navmesh: out of memory");
  std::vector<uint16_t> flags;
  for (const NavTileData& tile : tiles) {
    // Area ids are single bits, so a polygon's flags are its area and a query's mask is a flag filter.
    flags.assign(tile.areas.begin(), tile.areas.end());
    dtNavMeshCreateParams create{};
    create.verts = tile.verts.data();
    create.vertCount = static_cast<int>(tile.verts.size() / 3);
    create.polys = tile.polys.data();
    create.polyAreas = tile.areas.data();
    create.polyFlags = flags.data();
    create.polyCount = tile.polyCount();
    create.nvp = DT_VERTS_PER_POLYGON;
    create.detailMeshes = tile.detailMeshes.data();
    create.detailVerts = tile.detailVerts.data();
    create.detailVertsCount = static_cast<int>(tile.detailVerts.size() / 3);
    create.detailTris = tile.detailTris.data();
    create.detailTriCount = static_cast<int>(tile.detailTris.size() / 4);
    create.walkableHeight = plan.agentHeight;
    create.walkableRadius = plan.agentRadius;
    create.walkableClimb = plan.agentClimb;
    create.tileX = tile.tileX;
    // Detour's second tile coordinate runs along world z.
    create.tileY = tile.tileZ;
    rcVcopy(create.bmin, tile.bmin);
    rcVcopy(create.bmax, tile.bmax);
    create.cs = plan.cfg.cs;
    create.ch = plan.cfg.ch;
    create.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&create, &data, &size))
      return refuse("navmesh: packing failed in tile " + std::to_string(tile.tileX) + "," + std::to_string(tile.tileZ));
    // With DT_TILE_FREE_DATA the mesh owns `data` once the tile is added and frees it itself. A
    // failed add leaves it with the caller, hence the dtFree.
    if (dtStatusFailed(mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
      dtFree(data);
      return refuse("navmesh: a packed tile could not be loaded");
    }
  }
  return mesh;
}

// Runs the three steps in order and stops at the first failure, which has already filled `error`;
// the result is then null.
DetourMeshPtr buildDetourMesh(const NavBuildInput& in, std::string* error) {
  NavTilePlan plan;
  std::vector<NavTileData> tiles;
  if (!planNavTiles(in, plan, error) || !buildNavTiles(in, plan, tiles, error)) return nullptr;
  return assembleDetourMesh(plan, tiles, error);
}

}  // namespace wt
