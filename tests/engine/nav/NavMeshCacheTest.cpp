#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/nav/NavGeometrySource.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/nav/NavigationSurface.h"
#include "engine/nav/NavigationSystem.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"
#include "tests/engine/nav/NavTestLevel.h"

namespace wt {
namespace {

using navtest::smallLakeLevel;

std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void writeFile(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Paths between points spread over the land and the lake, with every mask.
std::vector<std::vector<glm::vec3>> samplePaths(const NavMesh& mesh) {
  std::vector<glm::vec3> points;
  for (float x = -20; x <= 20; x += 6.5f)
    for (float z = -20; z <= 20; z += 7.5f) points.push_back({x, 0.3f, z});
  std::vector<std::vector<glm::vec3>> paths;
  for (size_t i = 0; i < points.size(); ++i)
    for (uint32_t mask : {uint32_t{NavArea::Land}, uint32_t{NavArea::Water}, NavArea::Any})
      paths.push_back(mesh.findPath(points[i], points[(i * 7 + 3) % points.size()], mask));
  return paths;
}

struct SavedLevel : ::testing::Test {
  const NavBuildInput input = smallLakeLevel();
  test::TempDir dir;
  NavSavedSurface saved = file(dir / "nav" / "level.navmesh");

  static NavSavedSurface file(std::filesystem::path path) {
    NavSavedSurface s;
    s.file = std::move(path);
    return s;
  }
  bool build(NavMesh& mesh) {
    std::string error;
    const bool ok = mesh.build(input, &error, &saved);
    EXPECT_TRUE(ok) << error;
    return ok;
  }
  NavTilePlan plan() const {
    NavTilePlan p;
    EXPECT_TRUE(planNavTiles(input, p, nullptr));
    return p;
  }
};

TEST_F(SavedLevel, ALoadedSurfaceFindsTheSamePathsAsTheBuiltOne) {
  NavMesh built, loaded;
  ASSERT_TRUE(build(built));
  EXPECT_FALSE(saved.loaded);
  EXPECT_TRUE(saved.rejected.empty() && saved.writeProblem.empty()) << saved.rejected << saved.writeProblem;
  ASSERT_TRUE(std::filesystem::exists(saved.file));

  ASSERT_TRUE(build(loaded));
  EXPECT_TRUE(saved.loaded);
  EXPECT_EQ(loaded.polygonCount(), built.polygonCount());
  const auto builtPaths = samplePaths(built), loadedPaths = samplePaths(loaded);
  size_t found = 0;
  for (size_t i = 0; i < builtPaths.size(); ++i) {
    EXPECT_EQ(loadedPaths[i], builtPaths[i]) << "path " << i;
    found += !builtPaths[i].empty();
  }
  EXPECT_GT(found, builtPaths.size() / 2);  // the sample must cross the level, not miss it
  for (glm::vec3 p : {glm::vec3{12, 0.3f, 12}, glm::vec3{3, 0, -5}, glm::vec3{4, 0.6f, 4}})
    EXPECT_EQ(loaded.isOnArea(p, NavArea::Any), built.isOnArea(p, NavArea::Any));

  // Another layout (one more crate) is built, not loaded, and takes the file over.
  NavBuildInput moved = input;
  moved.obstacles.push_back(NavObstacle::box({-16, 0.35f, 16}, {1, 1}, 1.0f));
  NavMesh other;
  ASSERT_TRUE(other.build(moved, nullptr, &saved));
  EXPECT_FALSE(saved.loaded);
  EXPECT_TRUE(saved.stale) << saved.rejected;
  ASSERT_TRUE(other.build(moved, nullptr, &saved));
  EXPECT_TRUE(saved.loaded);
}

// Every damaged file is refused with a reason, the surface is built as if there were none, and the
// file is written again so that the next build loads it.
TEST_F(SavedLevel, ADamagedFileIsRefusedAndTheSurfaceBuiltAnew) {
  NavMesh reference;
  ASSERT_TRUE(build(reference));
  const std::string good = readFile(saved.file);
  const NavTilePlan tilePlan = plan();
  const uint64_t key = navCacheKey(input, tilePlan);
  std::vector<NavTileData> tiles;
  ASSERT_EQ(decodeNavCache(good, key, tilePlan, tiles), "");
  ASSERT_GE(tiles.size(), 4u);  // portals between tiles are part of what is checked

  constexpr size_t kHeader = 40;
  auto flipped = [&](size_t at) {
    std::string s = good;
    s[at] = static_cast<char>(s[at] ^ 0x10);
    return s;
  };
  auto patched = [&](size_t at, uint32_t value) {
    std::string s = good;
    std::memcpy(&s[at], &value, sizeof value);
    return s;
  };
  // A hand-made file: the tiles edited, then written with the right key and checksum.
  auto edited = [&](const std::function<void(std::vector<NavTileData>&)>& edit) {
    std::vector<NavTileData> t = tiles;
    edit(t);
    return encodeNavCache(key, t);
  };
  // The first polygon edge of tile 0 with a neighbour inside the tile: {polygon, corner}.
  auto innerEdge = [](const NavTileData& t) {
    for (int p = 0; p < t.polyCount(); ++p)
      for (int j = 0; j < DT_VERTS_PER_POLYGON; ++j)
        if (t.polys[p * 12 + 6 + j] < t.polyCount()) return std::pair{p, j};
    return std::pair{-1, -1};
  };
  const std::pair<int, int> edge = innerEdge(tiles[0]);
  const int edgePoly = edge.first, edgeCorner = edge.second;
  ASSERT_GE(edgePoly, 0);
  const float nan = std::numeric_limits<float>::quiet_NaN();

  struct Case {
    const char* name;
    std::string bytes;
    bool stale = false;
  };
  const Case cases[] = {
      {"empty", ""},
      {"not ours", std::string(200, 'x')},
      {"cut inside the header", good.substr(0, 20)},
      {"cut after the header", good.substr(0, kHeader)},
      {"cut in the middle", good.substr(0, good.size() / 2)},
      {"one byte short", good.substr(0, good.size() - 1)},
      {"one byte over", good + "!"},
      {"a bit flipped in a tile", flipped(kHeader + good.size() / 3)},
      {"tile count flipped", patched(12, 0x7fffffff)},
      {"other version", patched(8, kNavCacheVersion + 1), true},
      {"other key", encodeNavCache(key ^ 1, tiles), true},
      {"polygon count past the arrays", edited([](auto& t) { t[0].areas.push_back(NavArea::Land); })},
      {"vertex index out of range",
       edited([](auto& t) { t[0].polys[1] = static_cast<uint16_t>(t[0].verts.size() / 3); })},
      {"neighbour out of range",
       edited([&](auto& t) { t[0].polys[edgePoly * 12 + 6 + edgeCorner] = static_cast<uint16_t>(t[0].polyCount()); })},
      {"neighbour that does not share the edge",
       edited([&](auto& t) {
         uint16_t& n = t[0].polys[edgePoly * 12 + 6 + edgeCorner];
         n = static_cast<uint16_t>((n + 1) % t[0].polyCount() == edgePoly ? n + 2 : n + 1) % t[0].polyCount();
       })},
      {"tile edge away from the tile's side",
       edited([&](auto& t) { t[0].polys[edgePoly * 12 + 6 + edgeCorner] = 0x8000 | 2; })},
      {"corners swapped (not convex)", edited([](auto& t) { std::swap(t[0].polys[0], t[0].polys[1]); })},
      {"detail triangle past its vertices", edited([](auto& t) { t[0].detailTris[0] = 200; })},
      {"detail outline flags cleared",  // Detour would read through a null pointer
       edited([](auto& t) {
         const uint32_t* d = &t[0].detailMeshes[0];
         for (uint32_t i = d[2]; i < d[2] + d[3]; ++i) t[0].detailTris[i * 4 + 3] = 0;
       })},
      {"detail vertices past the end", edited([](auto& t) { t[0].detailMeshes[0] += 1u << 20; })},
      {"detail vertex not a number", edited([&](auto& t) { t[0].detailVerts[4] = nan; })},
      {"tile outside the level", edited([&](auto& t) { t[0].tileX = tilePlan.tilesX; })},
      {"the same tile twice", edited([](auto& t) { t[1] = t[0]; })},
      {"more tiles than the level has", edited([](auto& t) { t.push_back(t[0]); })},
      {"bounds not the tile's", edited([](auto& t) { t[0].bmax[0] += 10.0f; })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(saved.file, c.bytes);
    NavMesh mesh;
    ASSERT_TRUE(build(mesh));
    EXPECT_FALSE(saved.loaded);
    EXPECT_FALSE(saved.rejected.empty());
    EXPECT_EQ(saved.stale, c.stale) << saved.rejected;
    EXPECT_EQ(mesh.polygonCount(), reference.polygonCount());
    EXPECT_EQ(readFile(saved.file), good);  // written again as built
  }
}

TEST_F(SavedLevel, ALinkOrAFolderInTheWayIsNeitherReadNorWrittenThrough) {
  NavMesh mesh;
  ASSERT_TRUE(build(mesh));
  const std::filesystem::path target = dir / "elsewhere.navmesh";
  std::filesystem::rename(saved.file, target);
  std::filesystem::create_symlink(target, saved.file);
  ASSERT_TRUE(build(mesh));
  EXPECT_FALSE(saved.loaded);
  EXPECT_NE(saved.rejected.find("link"), std::string::npos) << saved.rejected;
  EXPECT_FALSE(std::filesystem::is_symlink(saved.file));  // replaced by a file of its own

  // Where the folder should be there is a file: the surface is built and only the write fails.
  saved = file(dir.write("blocked", "not a folder") / "level.navmesh");
  ASSERT_TRUE(build(mesh));
  EXPECT_FALSE(saved.writeProblem.empty());
  EXPECT_GT(mesh.polygonCount(), 0);
}

// The level's own geometry, handed to the surface as a level's terrain and water would be.
class LakeGeometry : public Component, public NavGeometrySource {
 public:
  void addNavGeometry(NavBuildInput& in) const override {
    const NavBuildInput level = smallLakeLevel();
    in.vertices = level.vertices;
    in.indices = level.indices;
    in.triangleAreas = level.triangleAreas;
    in.obstacles = level.obstacles;
  }
};

// What the game's surface says about its file: nothing while all is well, one line when it is not.
TEST(NavigationSurfaceSaving, OneLogLineForADamagedFileOrAFolderThatCannotBeWritten) {
  struct World {
    test::TestWorld world;
    NavigationSystem navigation{world.runtime};
    ~World() { world.runtime.shutdown(); }  // the objects go before the system they use
  } w;
  test::TestWorld& world = w.world;
  NavigationSystem& navigation = w.navigation;
  navigation.setSavedSurfaceFolder(world.dataDir / "nav-cache");
  world.runtime.activeSceneName = "Lake";
  SceneObject* level = world.runtime.createObject("Island");
  level->add<LakeGeometry>();
  auto* surface = level->add<NavigationSurface>();
  const std::filesystem::path file = world.dataDir / "nav-cache" / "Lake-Island.navmesh";

  struct Step {
    const char* name;
    std::function<void()> before;
    bool loaded;
    int lines;
    bool inPlay = false;  // a rebuild after the layout changed, which leaves the file alone
  };
  const Step steps[] = {
      {"first entry", [] {}, false, 0},
      {"second entry", [] {}, true, 0},
      {"damaged file", [&] { writeFile(file, readFile(file).substr(0, 100)); }, false, 1},
      {"rewritten", [] {}, true, 0},
      {"rebuilt in play", [] {}, false, 0, true},
      {"folder blocked",
       [&] {
         std::filesystem::remove_all(file.parent_path());
         writeFile(file.parent_path(), "in the way");
       },
       false, 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.before();
    world.logLines.clear();
    ASSERT_TRUE(surface->build(!s.inPlay));
    EXPECT_TRUE(navigation.ready());
    EXPECT_EQ(navigation.lastSaved().loaded, s.loaded);
    int lines = 0;
    for (const std::string& l : world.logLines) lines += l.find("navigation") != std::string::npos;
    EXPECT_EQ(lines, s.lines) << (world.logLines.empty() ? "" : world.logLines.front());
  }
}

// The game itself: the second entry into a level loads the surface the first saved, and with the
// saved-surface folder blocked the level is built and played with one warning.
TEST(NavigationSurfaceSaving, TheGameKeepsALevelsSurfaceInItsDataFolder) {
  test::TempDir dir;
  const std::string data = (dir / "data").string();
  auto enter = [&] {
    return test::runProgram({"--headless", "--no-ads", "--dev", "--verbose", "--data-dir", data, "--story", "6",
                             "--frames", "3"});
  };
  auto first = enter();
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_NE(first.err.find("navigation surface built"), std::string::npos) << first.err;
  auto second = enter();
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_NE(second.err.find("navigation surface loaded"), std::string::npos) << second.err;

  std::filesystem::remove_all(dir / "data" / "nav-cache");
  dir.write("data/nav-cache", "in the way");
  auto blocked = enter();
  ASSERT_EQ(blocked.exitCode, 0) << blocked.err;
  EXPECT_NE(blocked.err.find("navigation surface built"), std::string::npos) << blocked.err;
  size_t warnings = 0;
  for (size_t at = blocked.err.find("cannot be kept"); at != std::string::npos; at = blocked.err.find("cannot be kept", at + 1))
    ++warnings;
  EXPECT_EQ(warnings, 1u) << blocked.err;
}

}  // namespace
}  // namespace wt
