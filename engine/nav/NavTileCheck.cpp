// The checks tiles read from a file must pass before Detour sees them. Detour trusts its data: an
// index past an array is read as it stands, and the ray walk that shortens paths loops for as long
// as polygons hand it on. So besides every count and index, the polygons must be what the pipeline
// makes: convex, wound one way, wrapping a shared corner at most once, and joined only along an
// edge the neighbour shares in reverse, so that a walk from one polygon to the next always crosses
// to the other side of the edge it leaves by.
#include <cmath>
#include <cstdint>
#include <glm/ext/scalar_constants.hpp>
#include <string>
#include <vector>

#include "engine/nav/NavMeshInternal.h"

namespace wt {
namespace {

constexpr int kNvp = DT_VERTS_PER_POLYGON;
constexpr uint16_t kNone = 0xffff;     // no corner, or an edge with nothing beyond it
constexpr uint16_t kPortal = 0x8000;   // an edge on the tile's side; the low bits say which side
constexpr float kFarthest = 1.0e6f;    // no level of ours reaches this far from the origin [units]
constexpr double kAngleSlack = 1e-3;   // for the rounding of summed corner angles [radians]
// A detail triangle's flags: per edge, whether it lies on the polygon's outline.
constexpr uint8_t kEdgeFlagBits = DT_DETAIL_EDGE_BOUNDARY | DT_DETAIL_EDGE_BOUNDARY << 2 | DT_DETAIL_EDGE_BOUNDARY << 4;

bool finite(float v) { return std::isfinite(v) && std::abs(v) <= kFarthest; }

std::string tileName(const NavTileData& t) {
  return "tile " + std::to_string(t.tileX) + "," + std::to_string(t.tileZ) + ": ";
}

// What is wrong with the polygons of one tile, or nothing.
std::string checkPolygons(const NavTilePlan& plan, const NavTileData& t) {
  const int vertCount = static_cast<int>(t.verts.size() / 3);
  const int polyCount = t.polyCount();
  const int side = plan.cfg.tileSize;
  auto x = [&](int v) { return static_cast<int64_t>(t.verts[v * 3]); };
  auto z = [&](int v) { return static_cast<int64_t>(t.verts[v * 3 + 2]); };
  for (int v = 0; v < vertCount; ++v)
    if (x(v) > side || z(v) > side) return "vertex " + std::to_string(v) + " lies outside the tile";

  std::vector<int> corners(static_cast<size_t>(polyCount));
  for (int p = 0; p < polyCount; ++p) {
    const uint16_t* poly = &t.polys[static_cast<size_t>(p) * 2 * kNvp];
    int n = 0;
    while (n < kNvp && poly[n] != kNone) ++n;
    const std::string where = "polygon " + std::to_string(p) + " ";
    if (n < 3) return where + "has fewer than 3 corners";
    for (int j = n; j < kNvp; ++j)
      if (poly[j] != kNone || poly[kNvp + j] != kNone) return where + "has entries past its last corner";
    for (int j = 0; j < n; ++j) {
      if (poly[j] >= vertCount) return where + "names vertex " + std::to_string(poly[j]) + " of " +
                                       std::to_string(vertCount);
      for (int k = 0; k < j; ++k)
        if (x(poly[j]) == x(poly[k]) && z(poly[j]) == z(poly[k])) return where + "has two corners in one place";
    }
    if (t.areas[p] != NavArea::Land && t.areas[p] != NavArea::Water)
      return where + "has unknown area " + std::to_string(t.areas[p]);
    corners[p] = n;
  }

  // Corner angles summed per vertex: more than a full turn means polygons overlap round it.
  std::vector<double> angleAt(static_cast<size_t>(vertCount), 0.0);
  for (int p = 0; p < polyCount; ++p) {
    const uint16_t* poly = &t.polys[static_cast<size_t>(p) * 2 * kNvp];
    const int n = corners[p];
    const std::string where = "polygon " + std::to_string(p) + " ";
    double turning = 0.0;
    for (int j = 0; j < n; ++j) {
      const int a = poly[j], b = poly[(j + 1) % n], c = poly[(j + 2) % n];
      const int64_t ux = x(b) - x(a), uz = z(b) - z(a), wx = x(c) - x(b), wz = z(c) - z(b);
      // The pipeline winds polygons clockwise in the x-z plane's own axes.
      const int64_t cross = uz * wx - ux * wz;
      if (cross < 0) return where + "is not convex";
      const double turn = std::atan2(static_cast<double>(cross), static_cast<double>(ux * wx + uz * wz));
      turning += turn;
      angleAt[b] += glm::pi<double>() - turn;
    }
    if (std::abs(turning - 2.0 * glm::pi<double>()) > kAngleSlack) return where + "winds round more than once";

    for (int j = 0; j < n; ++j) {
      const uint16_t next = poly[kNvp + j];
      if (next == kNone) continue;
      const int a = poly[j], b = poly[(j + 1) % n];
      if (next & kPortal) {
        const int dir = next & 0xf;
        const bool onSide = (dir == 0 && x(a) == 0 && x(b) == 0) || (dir == 1 && z(a) == side && z(b) == side) ||
                            (dir == 2 && x(a) == side && x(b) == side) || (dir == 3 && z(a) == 0 && z(b) == 0);
        if (next != (kPortal | dir) || !onSide) return where + "has a tile edge that is not on the tile's side";
        continue;
      }
      if (next >= polyCount || next == p) return where + "names neighbour " + std::to_string(next);
      const uint16_t* other = &t.polys[static_cast<size_t>(next) * 2 * kNvp];
      const int m = corners[next];
      bool shared = false;
      for (int k = 0; k < m && !shared; ++k)
        shared = other[k] == b && other[(k + 1) % m] == a && other[kNvp + k] == p;
      if (!shared) return where + "and its neighbour " + std::to_string(next) + " do not share the edge between them";
    }
  }
  for (int v = 0; v < vertCount; ++v)
    if (angleAt[v] > 2.0 * glm::pi<double>() + kAngleSlack)
      return "polygons overlap round vertex " + std::to_string(v);
  return {};
}

std::string checkDetail(const NavTilePlan& plan, const NavTileData& t) {
  const uint64_t detailVerts = t.detailVerts.size() / 3, detailTris = t.detailTris.size() / 4;
  uint64_t ownVerts = 0;  // what Detour keeps besides the polygons' corners: it counts them in 16 bits
  for (int p = 0; p < t.polyCount(); ++p) {
    const uint16_t* poly = &t.polys[static_cast<size_t>(p) * 2 * kNvp];
    int n = 0;
    while (n < kNvp && poly[n] != kNone) ++n;
    const uint32_t* d = &t.detailMeshes[static_cast<size_t>(p) * 4];
    const uint64_t vertBase = d[0], vertCount = d[1], triBase = d[2], triCount = d[3];
    const std::string where = "polygon " + std::to_string(p) + "'s detail ";
    if (vertCount < static_cast<uint64_t>(n) || vertCount - n > 255 || vertBase + vertCount > detailVerts)
      return where + "vertices are out of range";
    if (triCount == 0 || triCount > 255 || triBase + triCount > detailTris) return where + "triangles are out of range";
    ownVerts += vertCount - n;
    // Detour finds the nearest point of a polygon along the edges its triangles flag as the
    // polygon's outline, and reads through a null pointer if none is flagged.
    bool outlined = false;
    for (uint64_t i = triBase * 4; i < (triBase + triCount) * 4; i += 4) {
      const uint8_t* tri = &t.detailTris[i];
      for (int k = 0; k < 3; ++k)
        if (tri[k] >= vertCount) return where + "triangle names a vertex it does not have";
      if (tri[0] == tri[1] || tri[1] == tri[2] || tri[0] == tri[2]) return where + "triangle has a corner twice";
      const uint8_t flags = tri[3];
      if (flags & ~kEdgeFlagBits) return where + "triangle has unknown edge flags";
      outlined = outlined || flags != 0;
    }
    if (!outlined) return where + "triangles flag no edge of the polygon's outline";
  }
  if (ownVerts > 0xffff) return "too many detail vertices";
  // The detail vertices bound each polygon for the search tree, in cells from the tile's corner.
  const float margin = 4.0f * plan.cfg.cs + 1.0f;
  for (size_t i = 0; i < t.detailVerts.size(); ++i) {
    const float v = t.detailVerts[i];
    const int axis = static_cast<int>(i % 3);
    if (!finite(v) || v < t.bmin[axis] - margin || v > t.bmax[axis] + margin)
      return "detail vertex " + std::to_string(i / 3) + " lies outside the tile";
  }
  return {};
}

}  // namespace

std::string checkNavTiles(const NavTilePlan& plan, const std::vector<NavTileData>& tiles) {
  const int tileCount = plan.tilesX * plan.tilesZ;
  if (tiles.empty()) return "no tiles";
  if (tiles.size() > static_cast<size_t>(tileCount)) return "more tiles than the level has";
  std::vector<char> seen(static_cast<size_t>(tileCount), 0);
  const float tileSize = plan.tileSize();
  const float slack = 0.5f * plan.cfg.cs;
  for (const NavTileData& t : tiles) {
    if (t.tileX < 0 || t.tileX >= plan.tilesX || t.tileZ < 0 || t.tileZ >= plan.tilesZ)
      return "a tile lies outside the level";
    char& once = seen[static_cast<size_t>(t.tileZ) * plan.tilesX + t.tileX];
    if (once) return tileName(t) + "comes twice";
    once = 1;
    const float cornerX = plan.gridMin[0] + static_cast<float>(t.tileX) * tileSize;
    const float cornerZ = plan.gridMin[2] + static_cast<float>(t.tileZ) * tileSize;
    for (int k = 0; k < 3; ++k)
      if (!finite(t.bmin[k]) || !finite(t.bmax[k]) || !(t.bmin[k] < t.bmax[k])) return tileName(t) + "bad bounds";
    if (std::abs(t.bmin[0] - cornerX) > slack || std::abs(t.bmin[2] - cornerZ) > slack ||
        std::abs(t.bmax[0] - (cornerX + tileSize)) > slack || std::abs(t.bmax[2] - (cornerZ + tileSize)) > slack)
      return tileName(t) + "bounds are not the tile's";

    const size_t polys = t.areas.size();
    if (polys == 0 || polys > static_cast<size_t>(plan.maxPolysPerTile)) return tileName(t) + "polygon count out of range";
    if (t.verts.size() % 3 != 0 || t.verts.size() / 3 < 3 || t.verts.size() / 3 >= 0xffff)
      return tileName(t) + "vertex count out of range";
    if (t.polys.size() != polys * 2 * kNvp || t.detailMeshes.size() != polys * 4 || t.detailVerts.size() % 3 != 0 ||
        t.detailTris.size() % 4 != 0)
      return tileName(t) + "array sizes do not match the polygon count";
    if (std::string problem = checkPolygons(plan, t); !problem.empty()) return tileName(t) + problem;
    if (std::string problem = checkDetail(plan, t); !problem.empty()) return tileName(t) + problem;
  }
  return {};
}

}  // namespace wt
