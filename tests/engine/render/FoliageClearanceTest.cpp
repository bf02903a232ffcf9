// Grass that clears the view: a copy on the ground between the camera and the subject it
// follows sinks away in the vertex shader, while copies beside the subject, copies that do not
// clear the view, and everything under a camera high above stay as they are.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "support/GlTestContext.h"
#include "support/GpuRequirement.h"

namespace wt {
namespace {

constexpr int kWidth = 160, kHeight = 120;

struct ClearanceCase {
  const char* what;
  glm::vec3 tuft;      // where the tuft stands on the ground (y = 0)
  bool clearsView;
  float cameraHeight;  // the camera sits 3 m behind the subject at the origin
  bool shown;
};

TEST(FoliageClearance, GrassOnTheWayToTheSubjectSinksAndTheRestStays) {
  test::GlTestContext gl(kWidth, kHeight);
  if (!gl.ok()) WT_SKIP_WITHOUT_GPU("no GLES 3 context: " + gl.why());
  Renderer& r = gl.renderer();
  RenderSettings settings;
  settings.msaaSamples = 0;
  settings.shadowMapSize = 0;
  r.applySettings(settings);
  // A bright tuft 0.6 m tall with its origin at its foot, as scattered copies have.
  MeshData tuftMesh = primitives::box({0.3f, 0.6f, 0.3f}, glm::vec4(0.1f, 1.f, 0.1f, 1.f));
  for (glm::vec3& p : tuftMesh.positions) p.y += 0.3f;
  const MeshHandle tuft = r.uploadMesh(tuftMesh);
  ASSERT_TRUE(tuft);
  Lighting light;
  light.fogStart = 50.f, light.fogEnd = 90.f;

  const ClearanceCase cases[] = {
      {"halfway along the sight line", {0.f, 0.f, 1.5f}, true, 1.2f, false},
      {"just in front of the lens", {0.2f, 0.f, 1.9f}, true, 1.2f, false},
      {"the same, but not foliage", {0.f, 0.f, 1.5f}, false, 1.2f, true},
      {"beside the subject", {1.3f, 0.f, 0.2f}, true, 1.2f, true},
      {"under a camera high above", {0.f, 0.f, 1.5f}, true, 8.f, true},
  };
  for (const ClearanceCase& c : cases) {
    SCOPED_TRACE(c.what);
    CameraView cam;
    cam.position = {0.f, c.cameraHeight, 3.f};
    const glm::vec3 subject(0.f, 0.5f, 0.f);
    cam.view = glm::lookAt(cam.position, subject, {0, 1, 0});
    cam.projection = glm::perspective(glm::radians(70.f), float(kWidth) / kHeight, 0.1f, 100.f);
    cam.focusDistance = glm::distance(cam.position, subject);
    Material m;
    m.kind = MaterialKind::Unlit;
    m.clearsView = c.clearsView;
    r.beginFrame(kWidth, kHeight, cam, light);
    r.submit(tuft, m, glm::translate(glm::mat4(1.f), c.tuft));
    r.endScene();
    const Image shot = readScreen(kWidth, kHeight);
    // Where the tuft's middle lands on the screen (rows counted from the top).
    const glm::vec4 clip = cam.projection * cam.view * glm::vec4(c.tuft + glm::vec3(0.f, 0.3f, 0.f), 1.f);
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    ASSERT_LT(glm::abs(ndc.x), 0.9f) << "the tuft is in the picture";
    ASSERT_LT(glm::abs(ndc.y), 0.9f);
    const int x = static_cast<int>((ndc.x * 0.5f + 0.5f) * kWidth);
    const int y = static_cast<int>((0.5f - ndc.y * 0.5f) * kHeight);
    const auto p = shot.pixel(x, y);
    const bool green = p.g > 180 && p.r < 100 && p.b < 100;
    EXPECT_EQ(green, c.shown) << "pixel " << int(p.r) << " " << int(p.g) << " " << int(p.b);
  }
}

}  // namespace
}  // namespace wt
