// The level's chase camera keeps the widest car in the picture: with the wheels spread to their
// 3.5 m limit and the body raised all the way, both wheels lie inside the portrait picture and
// the track ahead shows above the raised body. The wheels are projected through the camera's
// own view (the one the window draws with).
#include <gtest/gtest.h>

#include <glm/vec4.hpp>

#include "platform/mesh_renderer.h"
#include "render/camera_view.h"
#include "scenarios/real_levels.h"
#include "world/cameramovement.h"

namespace axle::test {
namespace {

constexpr float kPortrait = 1080.0f / 1920.0f;

class ChaseCameraPlacementTest : public RealLevelsTest {
 protected:
  ChaseCameraPlacementTest() : RealLevelsTest(true) {}
  // Normalised device coordinates of a world point; w <= 0 is behind the camera.
  glm::vec4 project(Vec3 p) {
    const glm::vec4 clip =
        cameraView(*engine.mainCamera(), kPortrait).viewProjection * glm::vec4(p.x, p.y, p.z, 1);
    return {clip.x / clip.w, clip.y / clip.w, clip.z / clip.w, clip.w};
  }
  // The eight corners of an object's box mesh in the world.
  static std::vector<Vec3> corners(const SceneObject& o) {
    const Vec3 half = o.getComponent<MeshRenderer>()->size * 0.5f;
    std::vector<Vec3> out;
    for (float x : {-1.0f, 1.0f})
      for (float y : {-1.0f, 1.0f})
        for (float z : {-1.0f, 1.0f})
          out.push_back(o.transform().transformPoint({half.x * x, half.y * y, half.z * z}));
    return out;
  }
};

TEST_F(ChaseCameraPlacementTest, TheWidestCarKeepsBothWheelsInViewAndTheTrackAheadShows) {
  for (int level : {0, 9, 27}) {
    SCOPED_TRACE(level + 1);
    openLevel(level, 2);
    SceneObject& car = at("MainCar/car0");
    SceneObject& rw = at("MainCar/car0/rw");
    SceneObject& lw = at("MainCar/car0/lw");
    SceneObject& body = at("MainCar/car0/body");
    const Vec3 r = rw.transform().localPosition();
    rw.transform().setLocalPosition({3.5f, r.y, r.z});
    lw.transform().setLocalPosition({-3.5f, r.y, r.z});
    body.transform().setLocalPosition({0, 3.0f - 0.3f, 0});  // the steering's limits
    engine.runFor(1.0f);                                     // the camera settles behind the aim point
    EXPECT_GT(mainCameraMovement(engine)->offset.z, -20.0f) << "still a chase camera";
    for (SceneObject* wheel : {&rw, &lw}) {
      for (const Vec3& p : corners(*wheel)) {
        const glm::vec4 n = project(p);
        EXPECT_GT(n.w, 0) << wheel->name();
        EXPECT_LE(std::abs(n.x), 0.98f) << wheel->name() << " corner at x " << p.x;
        EXPECT_LE(std::abs(n.y), 0.98f) << wheel->name();
      }
    }
    // The raised shell's highest corner against the track 25 m ahead of the car.
    float shellTop = -1;
    for (const Vec3& p : corners(at("MainCar/car0/body/shell"))) shellTop = std::max(shellTop, project(p).y);
    const Vec3 ahead = car.transform().position() + Vec3{0, 0, 25};
    const glm::vec4 track = project(ahead);
    EXPECT_LT(track.y, 0.98f);
    EXPECT_GT(track.y, shellTop) << "the raised body hides the track ahead";
  }
}

}  // namespace
}  // namespace axle::test
