// The terrain from its height map files (heights, colouring, bad files) and the chase camera that
// follows a target over it.
#include <gtest/gtest.h>

#include <stb/stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "WorldTestSupport.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/world/FollowCamera.h"
#include "engine/world/WaterSurface.h"

namespace wt {
namespace {

// A 3 x 3 map: a ridge along the middle column.
constexpr const char* kRidge = R"({"columns": 3, "rows": 3, "heights": [0, 1, 0,  0, 1, 0,  0, 1, 0]})";

TEST(TerrainFromFile, HeightsScaleAndFollowTheObject) {
  test::TestWorld w;
  w.temp.write("content/terrain/ridge.json", kRidge);
  w.loadText(R"({"objects": [{"name": "Ground", "position": [100, 5, -50], "components": [
      {"type": "Terrain", "heightMap": "terrain/ridge.json", "size": 20, "heightScale": 4}]}]})");
  auto* t = w.component<Terrain>("Ground");
  ASSERT_TRUE(t);
  EXPECT_FLOAT_EQ(t->heightAt(100.f, -50.f), 9.f);   // the ridge, at the object
  EXPECT_FLOAT_EQ(t->heightAt(90.f, -50.f), 5.f);    // the west edge
  EXPECT_FLOAT_EQ(t->heightAt(95.f, -45.f), 7.f);    // half way up
  EXPECT_FLOAT_EQ(t->heightAt(300.f, -50.f), 5.f);   // beyond the edge: the edge's height
  EXPECT_TRUE(t->contains(109.f, -41.f));
  EXPECT_FALSE(t->contains(111.f, -50.f));
}

TEST(TerrainFromFile, ReadsGrayscalePng) {
  test::TestWorld w;
  // 4 x 2 pixels: black, gray, white, white / white, white, gray, black.
  const unsigned char pixels[] = {0, 128, 255, 255, 255, 255, 128, 0};
  const auto file = w.temp.path() / "content/terrain/tiny.png";
  std::filesystem::create_directories(file.parent_path());
  ASSERT_TRUE(stbi_write_png(file.string().c_str(), 4, 2, 1, pixels, 4));
  w.loadText(R"({"objects": [{"name": "Ground", "components": [
      {"type": "Terrain", "heightMap": "terrain/tiny.png", "size": 3, "heightScale": 2}]}]})");
  const HeightField& f = w.component<Terrain>("Ground")->field();
  ASSERT_EQ(f.columns, 4);
  ASSERT_EQ(f.rows, 2);
  EXPECT_FLOAT_EQ(f.cellSize, 1.f);
  EXPECT_NEAR(f.sample(1, 0), 2.f * 128.f / 255.f, 0.01f);
  EXPECT_FLOAT_EQ(f.sample(3, 1), 0.f);  // the picture's bottom row is the terrain's +Z edge
}

TEST(TerrainFromFile, BadMapsFailTheLoadNamingTheField) {
  struct Case {
    const char* file;
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"terrain/short.json", R"({"columns": 3, "rows": 3, "heights": [0, 1]})", "columns x rows"},
      {"terrain/flat.json", R"({"columns": 1, "rows": 5, "heights": [0, 0, 0, 0, 0]})", "at least 2 x 2"},
      {"terrain/broken.json", R"({"columns": 2,)", "not valid JSON"},
      {"terrain/none.json", nullptr, "no such height map"},
  };
  for (const Case& c : cases) {
    test::TestWorld w;
    if (c.text) w.temp.write(std::string("content/") + c.file, c.text);
    SceneBuilder builder(w.runtime, w.content);
    w.temp.write("content/scenes/Bad.json", std::string(R"({"objects": [{"name": "Ground", "components": [
        {"type": "Terrain", "heightMap": ")") + c.file + R"("}]}]})");
    try {
      builder.loadFile("scenes/Bad.json");
      ADD_FAILURE() << c.file << " loaded";
    } catch (const std::exception& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find("heightMap"), std::string::npos) << what;
      EXPECT_NE(what.find(c.expected), std::string::npos) << what;
    }
  }
}

// Sand by the water, grass above it, rock on the steep face: the colour of each drawn triangle.
TEST(TerrainLook, PaintsSandGrassAndRockAndDrawsWaterAsWater) {
  test::TestWorld w;
  SceneObject* o = w.runtime.createObject("Ground");
  auto* t = o->add<Terrain>();
  t->waterLevel = 0.f;
  // Flat near the water for x < 0, a gentle rise to x = 10, a cliff beyond.
  t->setHeights(test::makeField(40, 1.f, [](float x, float) {
    if (x < 0.f) return 0.2f;
    if (x < 10.f) return 0.2f + 0.15f * x;
    return 1.7f + 2.5f * (x - 10.f);
  }));
  auto mesh = t->renderMesh();
  ASSERT_TRUE(mesh && mesh->valid());
  auto colorAt = [&](float x) {
    for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
      const uint32_t* v = &mesh->indices[i];
      const glm::vec3 c = (mesh->positions[v[0]] + mesh->positions[v[1]] + mesh->positions[v[2]]) / 3.f;
      if (std::abs(c.x - x) < 0.5f && std::abs(c.z) < 1.f) return glm::vec3(mesh->colors[v[0]]);
    }
    return glm::vec3(-1.f);
  };
  EXPECT_EQ(colorAt(-5.f), glm::vec3(t->sandColor));
  EXPECT_EQ(colorAt(13.f), glm::vec3(t->rockColor));
  const glm::vec3 grass = colorAt(7.f);
  EXPECT_GT(grass.g, grass.r);
  EXPECT_GT(grass.g, grass.b);

  auto* water = w.runtime.createObject("Tile")->add<WaterSurface>();
  EXPECT_EQ(water->renderMaterial(), MaterialKind::Water);
  EXPECT_FALSE(water->renderCastsShadow());
}

// The drawn ground comes in pieces the renderer can leave out: together they hold the same
// triangles as the collision and navigation surface, each triangle once, inside its piece's
// bounds.
TEST(TerrainLook, PiecesHoldEveryCellOnceInsideTheirBounds) {
  test::TestWorld w;
  auto* t = w.runtime.createObject("Ground")->add<Terrain>();
  t->setHeights(test::makeField(40, 1.f, [](float x, float z) { return 0.1f * x + 0.05f * z * z; }));
  auto mesh = t->renderMesh();
  ASSERT_TRUE(mesh && mesh->valid());
  // Each square of 16 cells gives its gentle faces and its steep ones (any vertex normal more
  // than 60 degrees from up: the slope passes that at both ends), the gentle pieces first.
  size_t gentle = 0, steep = 0;
  for (const MeshData::Piece& piece : mesh->pieces) {
    ++(piece.gentle ? gentle : steep);
    if (piece.gentle) EXPECT_EQ(steep, 0u) << "the gentle pieces come first";
    for (uint32_t i = piece.first; i < piece.first + piece.count; i += 3) {
      float lowest = 1.f;
      for (uint32_t k = i; k < i + 3; ++k) {
        const glm::vec3& p = mesh->positions[mesh->indices[k]];
        ASSERT_TRUE(glm::all(glm::greaterThanEqual(p, piece.bounds.min)) && glm::all(glm::lessThanEqual(p, piece.bounds.max)));
        lowest = std::min(lowest, mesh->normals[mesh->indices[k]].y);
      }
      if (piece.gentle) ASSERT_GE(lowest, 0.5f);
      else ASSERT_LT(lowest, 0.5f);
    }
  }
  EXPECT_EQ(gentle, 9u) << "40 cells a side in squares of 16";
  EXPECT_GT(steep, 0u);
  NavBuildInput nav;
  t->addNavGeometry(nav);
  auto triangles = [](const std::vector<uint32_t>& indices) {
    std::vector<std::array<uint32_t, 3>> out;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) out.push_back({indices[i], indices[i + 1], indices[i + 2]});
    std::sort(out.begin(), out.end());
    return out;
  };
  EXPECT_EQ(triangles(mesh->indices), triangles(nav.indices));
}

class FollowCameraOverHill : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime& rt = w.runtime;
    rt.createObject("Ground")->add<Terrain>()->setHeights(test::makeField(60, 1.f, [](float x, float z) {
      return 6.f * std::exp(-((x - 10.f) * (x - 10.f) + z * z) / 8.f);
    }));
    target = rt.createObject("Anchor");
    camera = rt.createObject("Main Camera");
    follow = camera->add<FollowCamera>();
    follow->height = 1.f;
    follow->distance = 2.5f;
  }
  test::TestWorld w;
  SceneObject* target = nullptr;
  SceneObject* camera = nullptr;
  FollowCamera* follow = nullptr;
};

TEST_F(FollowCameraOverHill, SnapsToANewTargetThenGlidesAfterIt) {
  w.frames(3);
  EXPECT_EQ(camera->position(), glm::vec3(0.f)) << "moved without a target";
  target->setPosition({0.f, 1.f, 0.f});  // facing -Z: the camera belongs at +Z
  follow->target = target;
  w.frames(1);
  EXPECT_NEAR(glm::distance(camera->position(), glm::vec3(0.f, 2.f, 2.5f)), 0.f, 1e-4f);
  const glm::vec3 look = glm::normalize(glm::vec3(0.f, 1.5f, 0.f) - camera->position());
  EXPECT_GT(glm::dot(camera->forward(), look), 0.9999f);

  // The target jumps 3 units ahead: the camera follows smoothly, not at once, and gets there.
  target->setPosition({0.f, 1.f, -3.f});
  w.frames(1);
  const float gap = glm::distance(camera->position(), glm::vec3(0.f, 2.f, -0.5f));
  EXPECT_GT(gap, 1.f);
  EXPECT_LT(gap, 3.f);
  w.frames(90);
  EXPECT_LT(glm::distance(camera->position(), glm::vec3(0.f, 2.f, -0.5f)), 0.01f);
  // A turned target takes the camera round behind it.
  target->setEulerAngles({0.f, 90.f, 0.f});
  w.frames(120);
  EXPECT_LT(glm::distance(camera->position(), glm::vec3(-2.5f, 2.f, -3.f)), 0.01f);
}

TEST_F(FollowCameraOverHill, NeverDipsIntoTheTerrain) {
  // The target walks east over the hill facing west, so the camera trails on the far side of it.
  follow->height = 0.2f;
  follow->distance = 4.f;
  target->setEulerAngles({0.f, -90.f, 0.f});
  follow->target = target;
  auto* terrain = w.component<Terrain>("Ground");
  for (int i = 0; i < 600; ++i) {
    const float x = -5.f + 0.05f * float(i);
    target->setPosition({x, terrain->heightAt(x, 0.f) + 0.1f, 0.f});
    w.frames(1);
    const glm::vec3 c = camera->position();
    ASSERT_GE(c.y, terrain->heightAt(c.x, c.z) + 0.5f - 1e-4f) << "inside the hill at frame " << i;
  }
}

}  // namespace
}  // namespace wt
