/*
 * Checks the view frustum's sphere test and the fitting of the sun's shadow map to a camera. Both
 * groups of tests build their cameras with the same helper, then project known points and compare
 * the results with plain geometry. The fit is held to two rules that pull against each other: it
 * must cover all of the view up to the shadow distance while staying tight, and it must move in
 * whole texels as the camera slides.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Frustum.h"
#include "engine/render/ShadowFit.h"

namespace wt {
namespace {

CameraView camera(const glm::vec3& eye, const glm::vec3& target) {
  CameraView c;
  c.position = eye;
  c.view = glm::lookAt(eye, target, {0, 1, 0});
  c.projection = glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 500.0f);
  return c;
}

TEST(Frustum, KeepsSpheresThatTouchTheViewAndDropsTheRest) {
  CameraView c = camera({0, 2, 10}, {0, 2, 0});
  Frustum f(c.projection * c.view);
  EXPECT_TRUE(f.intersectsSphere({0, 2, 0}, 0.1f));
  EXPECT_FALSE(f.intersectsSphere({0, 2, 20}, 1.0f)) << "behind the camera";
  EXPECT_FALSE(f.intersectsSphere({0, 2, -600}, 1.0f)) << "beyond the far plane";
  EXPECT_FALSE(f.intersectsSphere({100, 2, 0}, 1.0f)) << "off to the side";
  // At depth 10 the view reaches about 10.3 units sideways, which leaves its side plane some 63
  // units from this centre: too far for radius 1, well within 95.
  EXPECT_TRUE(f.intersectsSphere({100, 2, 0}, 95.0f)) << "big enough to reach in";
}

TEST(ShadowFit, CoversTheViewUpToTheShadowDistance) {
  CameraView c = camera({3, 4, 12}, {0, 1, 0});
  glm::vec3 sun = glm::normalize(glm::vec3(0.4f, 0.8f, 0.3f));
  ShadowFit fit = fitSunShadow(c, sun, 40.0f, 1024);
  glm::mat4 inverse = glm::inverse(c.projection * c.view);
  glm::vec3 forward = glm::normalize(glm::vec3(0, 1, 0) - c.position);
  int inside = 0;
  for (float x = -0.95f; x <= 0.95f; x += 0.1f) {
    for (float y = -0.95f; y <= 0.95f; y += 0.1f) {
      glm::vec4 n = inverse * glm::vec4(x, y, -1, 1), f = inverse * glm::vec4(x, y, 1, 1);
      glm::vec3 dir = glm::normalize(glm::vec3(f) / f.w - glm::vec3(n) / n.w);
      // Points along the pixel's ray up to 40 units deep must land in the map's volume.
      for (float depth : {1.0f, 10.0f, 39.0f}) {
        // Depth is measured along the view axis, not the ray, so slanted rays go further: with a
        // dot product of 0.8, depth 39 lies 48.75 units along the ray.
        glm::vec3 p = c.position + dir * (depth / glm::dot(dir, forward));
        glm::vec4 s = fit.viewProjection * glm::vec4(p, 1);
        ASSERT_LE(std::abs(s.x), 1.0f);
        ASSERT_LE(std::abs(s.y), 1.0f);
        ASSERT_LE(std::abs(s.z), 1.0f);
        ++inside;
      }
    }
  }
  // Guards against a loop that tests nothing. The grid is 20 * 20 * 3 = 1200 points, and losing
  // the last step on both axes to float rounding still leaves 1083.
  EXPECT_GT(inside, 1000);
  EXPECT_NEAR(fit.texelSize, 2.0f * fit.radius / 1024.0f, 1e-6f);
  // The far end of a 60° 16:9 view 40 units out is 2 * 47 units across its diagonal.
  EXPECT_LT(fit.radius, 48.0f) << "the box should not be much larger than what it covers";
}

TEST(ShadowFit, MovesOnlyInWholeTexelsSoEdgesDoNotCrawl) {
  glm::vec3 sun = glm::normalize(glm::vec3(0.4f, 0.8f, 0.3f));
  const glm::vec3 world(1.0f, 0.0f, -2.0f);
  ShadowFit first = fitSunShadow(camera({0, 4, 12}, {0, 1, 0}), sun, 40.0f, 1024);
  // Clip space from -1 to 1 spans 1024 texels, so multiplying by 512 turns positions into texels.
  glm::vec2 a = glm::vec2(first.viewProjection * glm::vec4(world, 1)) * 512.0f;
  for (float dx : {0.013f, 0.37f, 1.9f}) {
    // Eye and target shift by the same amount, so the camera slides without turning.
    ShadowFit moved = fitSunShadow(camera({dx, 4, 12 + dx}, {dx, 1, dx}), sun, 40.0f, 1024);
    // With another radius a texel would have another size, and the shifts below could not be
    // compared.
    ASSERT_FLOAT_EQ(moved.radius, first.radius);
    glm::vec2 b = glm::vec2(moved.viewProjection * glm::vec4(world, 1)) * 512.0f;
    glm::vec2 shift = b - a;
    EXPECT_NEAR(shift.x, std::round(shift.x), 0.02f) << dx;
    EXPECT_NEAR(shift.y, std::round(shift.y), 0.02f) << dx;
  }
}

}  // namespace
}  // namespace wt
