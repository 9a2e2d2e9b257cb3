// The main camera's projection in our left-handed world.
#include "render/camera_view.h"

#include <gtest/gtest.h>

#include <glm/vec4.hpp>

#include "platform/camera.h"
#include "platform/world.h"

namespace axle {
namespace {

// A point after the perspective divide: the picture's edges are at -1 and 1 in `x` and `y`.
// `inFront` comes from the sign of clip w and is needed because dividing by a negative w can still
// give a plausible position for a point behind the camera.
struct Projected {
  float x, y, depth;
  bool inFront;
};

Projected project(const CameraView& view, Vec3 p) {
  const glm::vec4 clip = view.viewProjection * glm::vec4(p.x, p.y, p.z, 1);
  return {clip.x / clip.w, clip.y / clip.w, clip.z / clip.w, clip.w > 0};
}

class CameraViewTest : public ::testing::Test {
 protected:
  // Each call adds another camera object to the fixture's world and passes that camera straight to
  // `cameraView`, so the view doesn't depend on which camera counts as the main one.
  CameraView view(Vec3 position, Vec3 euler, float fov = 60, float aspect = 9.0f / 16.0f) {
    SceneObject& o = world.createObject("cam");
    o.transform().setLocalPosition(position);
    o.transform().setLocalEulerAngles(euler);
    Camera& c = o.addComponent<Camera>();
    c.fieldOfView = fov;
    return cameraView(c, aspect);
  }
  World world;
};

// A camera rotation and the world directions that must then appear ahead, to the right and above.
struct Direction {
  const char* name;
  Vec3 cameraEuler;
  Vec3 ahead, toTheRight, above;
};

class CameraAxes : public CameraViewTest, public ::testing::WithParamInterface<Direction> {};

TEST_P(CameraAxes, AheadIsCentredRightIsRightUpIsUp) {
  const Direction& d = GetParam();
  const CameraView v = view({}, d.cameraEuler);
  const Projected centre = project(v, d.ahead * 10);
  EXPECT_TRUE(centre.inFront);
  EXPECT_NEAR(centre.x, 0, 1e-5f);
  EXPECT_NEAR(centre.y, 0, 1e-5f);
  const Projected right = project(v, d.ahead * 10 + d.toTheRight);
  // One unit sideways at distance 10 gives 1 / (10 * tan 30°) / (9/16), about 0.31. A mirrored,
  // right-handed projection would give the same size with a minus sign, so the sign is what
  // matters here.
  EXPECT_GT(right.x, 0.05f);
  EXPECT_NEAR(right.y, 0, 1e-5f);
  const Projected up = project(v, d.ahead * 10 + d.above);
  EXPECT_GT(up.y, 0.05f);
  EXPECT_NEAR(up.x, 0, 1e-5f);
  EXPECT_FALSE(project(v, d.ahead * -10).inFront);
  // Billboards face the camera with its own right and up.
  EXPECT_NEAR(glm::dot(v.right, glm::vec3(d.toTheRight.x, d.toTheRight.y, d.toTheRight.z)), 1, 1e-5f);
  EXPECT_NEAR(glm::dot(v.up, glm::vec3(d.above.x, d.above.y, d.above.z)), 1, 1e-5f);
}

// In the left-handed world a yaw of 90 turns ahead from +Z to +X and right from +X to -Z; a pitch
// of 90 tips ahead down to -Y and up to +Z.
INSTANTIATE_TEST_SUITE_P(
    Poses, CameraAxes,
    ::testing::Values(Direction{"down_the_track", {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
                      Direction{"turned_right", {0, 90, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                      Direction{"looking_down", {90, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(CameraViewTest, VerticalFieldOfViewAndAspectSetTheEdges) {
  const float aspect = 9.0f / 16.0f;
  const CameraView v = view({0, 2, -5}, {}, 60, aspect);
  const float z = 10;
  // Half of the 60 degree angle at distance 10 gives about 5.77 units up to the top edge; times
  // 9/16 that is about 3.25 to the side edge.
  const float halfHeight = std::tan(30 * kDeg2Rad) * z;
  const Projected top = project(v, Vec3{0, 2, -5} + Vec3{0, halfHeight, z});
  EXPECT_NEAR(top.y, 1, 1e-4f);
  const Projected side = project(v, Vec3{0, 2, -5} + Vec3{halfHeight * aspect, 0, z});
  EXPECT_NEAR(side.x, 1, 1e-4f);
  // Nearer things get smaller depth.
  EXPECT_LT(project(v, {0, 2, 0}).depth, project(v, {0, 2, 50}).depth);
}

TEST_F(CameraViewTest, NonsenseLensValuesStillGiveAFiniteView) {
  SceneObject& o = world.createObject("cam");
  Camera& c = o.addComponent<Camera>();
  // Taken literally, a zero angle makes the scale 1 / tan(0) infinite, and a point on the axis
  // turns 0 times infinity into NaN. The clip distances are just as unusable, with far behind
  // near.
  c.fieldOfView = 0;
  c.nearClip = 0;
  c.farClip = -1;
  const Projected p = project(cameraView(c, 0.5f), {0, 0, 10});
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.depth));
}

}  // namespace
}  // namespace axle
