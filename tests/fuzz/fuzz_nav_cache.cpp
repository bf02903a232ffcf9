// Saved navigation surfaces from arbitrary bytes. The first byte picks how the rest is read:
//   even: as a whole file, as the game would find it in the data folder;
//   odd:  as edits to the tiles of a small level's real surface, which is then written with the right
//         key and checksum, so that the edits reach the structural checks rather than the checksum.
// Edits are five bytes each: tile, what to change (an array's byte, the tile's place and bounds, or an
// array's length), two bytes of position and one of value. Whatever passes the checks is made into
// a mesh and searched (nearest polygon, path, corners, ray, sliding walk) so that a surface that
// slipped through would crash or hang here; it must also be written back byte for byte.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/nav/NavMeshCache.h"
#include "tests/engine/nav/NavTestLevel.h"

namespace {

using namespace wt;

struct Level {
  NavBuildInput input;
  NavTilePlan plan;
  uint64_t key = 0;
  std::vector<NavTileData> tiles;
};

const Level& level() {
  static const Level built = [] {
    Level l;
    navtest::LakeLevel shape;
    shape.size = 36.0f;  // four tiles, so that tile edges and their portals are in play
    shape.lakeHalf = 6.0f;
    l.input = navtest::makeLakeLevel(shape);
    navtest::addRandomObstacles(l.input, shape, 12, 5);
    if (!planNavTiles(l.input, l.plan, nullptr) || !buildNavTiles(l.input, l.plan, l.tiles, nullptr)) std::abort();
    l.key = navCacheKey(l.input, l.plan);
    return l;
  }();
  return built;
}

template <class T>
void editBytes(std::vector<T>& v, unsigned at, uint8_t value) {
  if (v.empty()) return;
  auto* bytes = reinterpret_cast<unsigned char*>(v.data());
  bytes[at % (v.size() * sizeof(T))] = value;
}

template <class T>
void resize(std::vector<T>& v, unsigned length) {
  v.resize(length % 4096);
}

void edit(std::vector<NavTileData>& tiles, const uint8_t* e) {
  NavTileData& t = tiles[e[0] % tiles.size()];
  const unsigned at = e[2] | (unsigned{e[3]} << 8);
  const uint8_t value = e[4];
  switch (e[1] % 8) {
    case 0: editBytes(t.verts, at, value); break;
    case 1: editBytes(t.polys, at, value); break;
    case 2: editBytes(t.areas, at, value); break;
    case 3: editBytes(t.detailMeshes, at, value); break;
    case 4: editBytes(t.detailVerts, at, value); break;
    case 5: editBytes(t.detailTris, at, value); break;
    case 6: {
      unsigned char place[sizeof t.tileX + sizeof t.tileZ + sizeof t.bmin + sizeof t.bmax];
      std::memcpy(place, &t.tileX, 4);
      std::memcpy(place + 4, &t.tileZ, 4);
      std::memcpy(place + 8, t.bmin, 12);
      std::memcpy(place + 20, t.bmax, 12);
      place[at % sizeof place] = value;
      std::memcpy(&t.tileX, place, 4);
      std::memcpy(&t.tileZ, place + 4, 4);
      std::memcpy(t.bmin, place + 8, 12);
      std::memcpy(t.bmax, place + 20, 12);
      break;
    }
    default:
      switch (value % 7) {
        case 0: resize(t.verts, at); break;
        case 1: resize(t.polys, at); break;
        case 2: resize(t.areas, at); break;
        case 3: resize(t.detailMeshes, at); break;
        case 4: resize(t.detailVerts, at); break;
        case 5: resize(t.detailTris, at); break;
        default:
          if (tiles.size() < 8) tiles.push_back(t);
          break;
      }
  }
}

void search(const dtNavMesh& mesh, const NavTilePlan& plan) {
  DetourQueryPtr query(dtAllocNavMeshQuery());
  if (!query || dtStatusFailed(query->init(&mesh, 2048))) std::abort();
  const dtQueryFilter filter = areaFilter(NavArea::Any);
  const float extents[3] = {4.0f, 8.0f, 4.0f};
  const float* lo = plan.gridMin;
  const float* hi = plan.gridMax;
  const float points[4][3] = {{lo[0] + 2, 0.5f, lo[2] + 2},
                              {hi[0] - 2, 0.5f, hi[2] - 2},
                              {lo[0] + 2, 0.5f, hi[2] - 3},
                              {0.5f, 0.0f, 0.5f}};
  dtPolyRef refs[4] = {};
  float snapped[4][3] = {};
  for (int i = 0; i < 4; ++i) query->findNearestPoly(points[i], extents, &filter, &refs[i], snapped[i]);
  constexpr int kMax = 256;
  dtPolyRef path[kMax];
  float corners[kMax * 3];
  for (int i = 0; i < 4; ++i) {
    const int j = (i + 1) % 4;
    if (!refs[i] || !refs[j]) continue;
    int count = 0;
    query->findPath(refs[i], refs[j], snapped[i], snapped[j], &filter, path, &count, kMax);
    int cornerCount = 0;
    if (count > 0) query->findStraightPath(snapped[i], snapped[j], path, count, corners, nullptr, nullptr, &cornerCount, kMax);
    float t = 0, normal[3];
    query->raycast(refs[i], snapped[i], snapped[j], &filter, &t, normal, path, &count, kMax);
    float reached[3];
    query->moveAlongSurface(refs[i], snapped[i], snapped[j], &filter, reached, path, &count, kMax);
    float height = 0;
    query->getPolyHeight(refs[i], snapped[i], &height);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const Level& l = level();
  std::string bytes;
  if (data[0] % 2 == 0) {
    bytes.assign(reinterpret_cast<const char*>(data + 1), size - 1);
  } else {
    std::vector<NavTileData> tiles = l.tiles;
    for (size_t i = 1; i + 5 <= size; i += 5) edit(tiles, data + i);
    bytes = encodeNavCache(l.key, tiles);
  }
  std::vector<NavTileData> tiles;
  if (!decodeNavCache(bytes, l.key, l.plan, tiles).empty()) return 0;
  if (encodeNavCache(l.key, tiles) != bytes) std::abort();  // what reads must write back the same
  DetourMeshPtr mesh = assembleDetourMesh(l.plan, tiles, nullptr);
  if (mesh) search(*mesh, l.plan);
  return 0;
}
