// Quality-level files with numbers that do not fit their fields: one error, never a silent cast.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/render/QualityLevels.h"

namespace wt {
namespace {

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
  const Case cases[] = {
      {"fine", levelsWith(R"(, "antiAliasing": 4, "renderScale": 0.75)"), ""},
      {"huge samples", levelsWith(R"(, "antiAliasing": 1e30)"), "level 0: \"antiAliasing\" must be a whole number"},
      {"fractional samples", levelsWith(R"(, "antiAliasing": 2.5)"), "level 0: \"antiAliasing\" must be a whole number"},
      {"negative samples", levelsWith(R"(, "antiAliasing": -4)"), "level 0: \"antiAliasing\" must be a whole number"},
      {"huge default", levelsWith(R"(, "antiAliasing": 0)", R"("default": 1e30)"), "\"default\" must be a level index"},
      {"infinite distance", levelsWith(R"(, "antiAliasing": 0, "drawDistance": 1e300)"), "level 0: distances"},
      {"zero scale", levelsWith(R"(, "antiAliasing": 0, "renderScale": 0)"), "level 0: distances and renderScale"},
  };
  for (const Case& c : cases) {
    std::string error;
    try {
      QualityLevels::fromJson(nlohmann::json::parse(c.text));
    } catch (const std::exception& e) {
      error = e.what();
    }
    if (*c.expected == 0) {
      EXPECT_EQ(error, "") << c.name;
    } else {
      EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": " << error;
    }
  }
}

}  // namespace
}  // namespace wt
