// Height-map files that do not fit: one error naming the file and the sizes as written.
#include <gtest/gtest.h>

#include "engine/scene/Content.h"
#include "engine/world/HeightMap.h"
#include "support/TempDir.h"

namespace wt {
namespace {

TEST(HeightMapTest, SizeErrorsNameTheFileAndTheRealSampleCount) {
  struct Case {
    const char* name;
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      // 50000 x 50000 overflows an int; the message must show the true count.
      {"huge", R"({"columns": 50000, "rows": 50000, "heights": [0, 0, 0, 0]})",
       "maps/h.json: \"heights\" must hold columns x rows = 2500000000 numbers"},
      {"beyond an int", R"({"columns": 4294967298, "rows": 2, "heights": [0, 0, 0, 0]})", "at most 65536 samples on a side"},
      {"too small", R"({"columns": 1, "rows": 9, "heights": [0]})", "maps/h.json: a height map needs at least 2 x 2"},
      {"number overflow", R"({"columns": 2, "rows": 2, "heights": [0, 0, 0, 1e999]})", "maps/h.json: not valid JSON"},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    dir.write("maps/h.json", c.text);
    Content content({dir.path()});
    std::string error = "(no error)";
    try {
      loadHeightMap(content, "maps/h.json");
    } catch (const std::exception& e) {
      error = e.what();
    }
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": " << error;
  }
}

}  // namespace
}  // namespace wt
