// Parent/child transforms, Euler angles, turning and looking.
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace wt {
namespace {

// Checks positions and directions read back from scene objects, comparing vectors component by
// component within a small tolerance because rotations leave rounding errors. Each test builds its
// own Runtime and places objects through world or local setters. Angles are in degrees; an
// unrotated object faces -Z, and a heading of 90 faces +X.
void expectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(TransformTest, ChildFollowsParentInWorldSpace) {
  Runtime rt;
  SceneObject* parent = rt.createObject("P");
  SceneObject* child = rt.createObject("C", parent);
  parent->setPosition({10, 0, 0});
  parent->setEulerAngles({0, 90, 0});  // facing +X
  parent->setLocalScale(glm::vec3(2));
  child->setLocalPosition({0, 0, -1});  // one unit ahead of the parent, scaled by 2
  // The local offset of 1 ahead doubles to 2 under the parent's scale and turns to +X, giving 10 +
  // 2 = 12.
  expectNear(child->position(), {12, 0, 0});
  expectNear(child->forward(), {1, 0, 0});
  child->setPosition({10, 5, 0});
  // The child is 5 above the parent in world space, and dividing by the scale of 2 gives 2.5. The
  // heading turns about Y and leaves height alone.
  expectNear(child->localPosition(), {0, 2.5f, 0});
  // Re-parenting keeps the world position by default.
  child->setParent(nullptr);
  expectNear(child->position(), {10, 5, 0});
}

TEST(TransformTest, HeadingTurnsClockwiseSeenFromAbove) {
  Runtime rt;
  SceneObject* o = rt.createObject("O");
  expectNear(o->forward(), {0, 0, -1});
  o->rotateY(90);
  expectNear(o->forward(), {1, 0, 0});  // from north to east
  EXPECT_NEAR(o->eulerAngles().y, 90.f, 1e-3f);
  o->moveForward(2);
  expectNear(o->position(), {2, 0, 0});
  o->moveForward(-1);
  expectNear(o->position(), {1, 0, 0});
}

TEST(TransformTest, EulerAnglesRoundTrip) {
  Runtime rt;
  SceneObject* o = rt.createObject("O");
  for (glm::vec3 e : {glm::vec3(0, 45, 0), glm::vec3(30, 200, 0), glm::vec3(10, 20, 30), glm::vec3(0, 359, 0)}) {
    o->setEulerAngles(e);
    const glm::vec3 back = o->eulerAngles();
    o->setEulerAngles(back);
    // Directions are compared instead of angles because different angles can describe one
    // rotation, such as headings of 359 and -1. A second object set to the original angles
    // supplies the expected direction.
    expectNear(o->forward(), [&] {
      SceneObject* ref = rt.createObject("R");
      ref->setEulerAngles(e);
      glm::vec3 f = ref->forward();
      rt.destroyNow(ref);
      return f;
    }());
  }
}

TEST(TransformTest, LookAtPointsForwardAtTheTarget) {
  Runtime rt;
  SceneObject* cam = rt.createObject("Cam");
  cam->setPosition({0, 10, 10});
  cam->lookAt({0, 0, 0});
  expectNear(cam->forward(), glm::normalize(glm::vec3(0, -10, -10)));
  // The forward direction alone leaves roll open, so up and right are checked to rule out a tilted
  // or upside-down camera.
  EXPECT_GT(cam->up().y, 0.f);
  expectNear(cam->right(), {1, 0, 0});
}

TEST(TransformTest, TransformVersionFollowsAncestors) {
  Runtime rt;
  SceneObject* parent = rt.createObject("P");
  SceneObject* child = rt.createObject("C", parent);
  const uint32_t before = child->transformVersion();
  parent->setPosition({1, 2, 3});
  EXPECT_NE(child->transformVersion(), before);
}

}  // namespace
}  // namespace wt
