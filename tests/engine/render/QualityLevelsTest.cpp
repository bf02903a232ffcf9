// Quality-level files with numbers that do not fit their fields: one error, never a silent cast.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/QualityLevels.h"

namespace wt {
namespace {

// Makes a quality document of four levels, L0 to L3. The extra text is spliced raw into level 0
// only, so it must open with a comma, and level 0 has no "antiAliasing" unless the extra names it;
// the other three get 2. The second argument replaces the whole "default" member.
std::string levelsWith(const std::string& firstLevelExtra, const std::string& top = R"("default": 1)") {
  std::string levels;
  for (int i = 0; i < 4; ++i) {
    levels += std::string(i ? "," : "") + R"({"name": "L)" + std::to_string(i) + R"(", "shadowResolution": "low")" +
              (i == 0 ? firstLevelExtra : R"(, "antiAliasing": 2)") + "}";
  }
  return "{" + top + R"(, "levels": [)" + levels + "]}";
}

TEST(QualityLevelsTest, OutOfRangeNumbersAreRefused) {
  struct Case {
    const char* name;
    std::string text;
    const char* expected;  // empty: accepted
  };
  // Each bad number is legal JSON, so parsing succeeds and the refusal has to come from fromJson.
  // The expected text is only a fragment of the message, which leaves its ending free to change.
  const Case cases[] = {
      {"fine", levelsWith(R"(, "antiAliasing": 4, "renderScale": 0.75)"), ""},
      {"huge samples", levelsWith(R"(, "antiAliasing": 1e30)"), "level 0: \"antiAliasing\" must be a whole number"},
      {"fractional samples", levelsWith(R"(, "antiAliasing": 2.5)"), "level 0: \"antiAliasing\" must be a whole number"},
      {"negative samples", levelsWith(R"(, "antiAliasing": -4)"), "level 0: \"antiAliasing\" must be a whole number"},
      {"huge default", levelsWith(R"(, "antiAliasing": 0)", R"("default": 1e30)"), "\"default\" must be a level index"},
      {"infinite distance", levelsWith(R"(, "antiAliasing": 0, "drawDistance": 1e300)"), "level 0: distances"},
      {"zero scale", levelsWith(R"(, "antiAliasing": 0, "renderScale": 0)"), "level 0: distances and renderScale"},
      {"detail sizes", levelsWith(R"(, "antiAliasing": 0, "detailSizes": [0.3, 0.1])"), ""},
      {"detail sizes out of order", levelsWith(R"(, "antiAliasing": 0, "detailSizes": [0.1, 0.3])"), "level 0: \"detailSizes\""},
      {"one detail size", levelsWith(R"(, "antiAliasing": 0, "detailSizes": [0.3])"), "level 0: \"detailSizes\""},
      {"smallest size", levelsWith(R"(, "antiAliasing": 0, "smallestSize": 0.02)"), ""},
      {"negative smallest size", levelsWith(R"(, "antiAliasing": 0, "smallestSize": -0.1)"), "level 0: \"smallestSize\""},
      {"smallest size over the coarse level's", levelsWith(R"(, "antiAliasing": 0, "detailSizes": [0.3, 0.1], "smallestSize": 0.2)"), "level 0: \"smallestSize\""},
  };
  for (const Case& c : cases) {
    std::string error;
    try {
      // A parse error also derives from std::exception, so a badly spliced case lands in the same
      // string and fails its check below.
      QualityLevels::fromJson(nlohmann::json::parse(c.text));
    } catch (const std::exception& e) {
      error = e.what();
    }
    // Any string contains the empty string, so searching for it would let an accepted case pass
    // even after an error.
    if (*c.expected == 0) {
      EXPECT_EQ(error, "") << c.name;
    } else {
      EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": " << error;
    }
  }
}

// The shipped levels: each step up keeps what the one below turns on, and the lowest stays
// free of every screen pass, so the adaptation that steps down always sheds cost.
TEST(QualityLevelsTest, ShippedLevelsOnlyAddEffectsGoingUp) {
  // Climbs two directories from the test data: /r/tests/data leads to /r/content/quality.json. A
  // trailing slash on the macro would use up one of the two steps.
  std::ifstream file(std::filesystem::path(WT_TEST_DATA).parent_path().parent_path() / "content" / "quality.json");
  ASSERT_TRUE(file) << "quality.json";
  QualityLevels q = QualityLevels::fromJson(nlohmann::json::parse(file));
  // The order here gives the effect number printed on failure: 0 is shadows, 3 is bloom. One more
  // entry also needs the 5 in the check of level 0 raised, as vectors of different length are
  // never equal.
  auto effects = [&](int i) {
    const QualityLevel& l = q.level(i);
    return std::vector<bool>{l.shadows, l.softShadows, l.ambientOcclusion, l.bloom, l.toneMapping};
  };
  EXPECT_EQ(effects(0), std::vector<bool>(5, false));
  for (int i = 1; i < q.count(); ++i) {
    for (size_t e = 0; e < effects(i).size(); ++e) {
      // Reads as "on below implies on here"; an effect that is off below may be either.
      EXPECT_TRUE(!effects(i - 1)[e] || effects(i)[e]) << q.level(i).name << " drops effect " << e;
    }
  }
  EXPECT_TRUE(q.level(1).ambientOcclusion) << "occlusion from the second level up";
  EXPECT_TRUE(q.level(2).bloom && q.level(2).toneMapping) << "glow and tone curve from the third level up";
}

TEST(QualityLevelsTest, EffectsAreOffUnlessALevelNamesThem) {
  QualityLevels q = QualityLevels::fromJson(nlohmann::json::parse(levelsWith(R"(, "antiAliasing": 0, "bloom": true)")));
  EXPECT_TRUE(q.level(0).bloom);
  // Level 1 is checked too, so that a flag set on level 0 cannot spread to its neighbours.
  EXPECT_FALSE(q.level(0).ambientOcclusion || q.level(0).toneMapping || q.level(1).bloom);
}

}  // namespace
}  // namespace wt
