// The sky's generated cloud picture: it must tile without a seam (the sky repeats it across the
// whole dome) and span clear sky to solid cloud in both layers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/render/CloudNoise.h"

namespace wt {
namespace {

TEST(CloudNoiseTest, TilesWithoutASeamAndSpansClearToCloudy) {
  for (int requested : {1, 64, 100}) {
    const int size = std::max((requested + 31) / 32 * 32, 32);
    const auto rgba = cloudNoise(requested);
    ASSERT_EQ(rgba.size(), static_cast<size_t>(size) * size * 4) << requested;
    auto at = [&](int x, int y, int channel) { return int(rgba[(size_t(y) * size + x) * 4 + channel]); };
    for (int channel = 0; channel < 2; ++channel) {
      // Steps across the wrap are no larger than the largest step inside the picture.
      int inside = 0, across = 0, lowest = 255, highest = 0;
      for (int i = 0; i < size; ++i) {
        for (int j = 0; j + 1 < size; ++j) {
          inside = std::max({inside, std::abs(at(j + 1, i, channel) - at(j, i, channel)),
                             std::abs(at(i, j + 1, channel) - at(i, j, channel))});
          lowest = std::min(lowest, at(j, i, channel));
          highest = std::max(highest, at(j, i, channel));
        }
        across = std::max({across, std::abs(at(0, i, channel) - at(size - 1, i, channel)),
                           std::abs(at(i, 0, channel) - at(i, size - 1, channel))});
      }
      EXPECT_LE(across, inside) << "size " << size << " channel " << channel;
      EXPECT_LT(lowest, 90) << "size " << size << " channel " << channel;
      EXPECT_GT(highest, 165) << "size " << size << " channel " << channel;
    }
  }
  EXPECT_EQ(cloudNoise(64, 3), cloudNoise(64, 3));
  EXPECT_NE(cloudNoise(64, 3), cloudNoise(64, 4));
}

}  // namespace
}  // namespace wt
