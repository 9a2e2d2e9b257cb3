// The car variants of the real level files: every one gains and drops segments through its
// own anatomy, with and without a rear part.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "app/game_session.h"
#include "car/body_segments.h"
#include "car/followstatic.h"
#include "car/rearback.h"
#include "car/slide.h"
#include "engine/engine.h"
#include "engine/store/file_settings_store.h"
#include "platform/mesh_renderer.h"
#include "platform/scene_object.h"

namespace axle {
namespace {

namespace fs = std::filesystem;

// The level must hold MainCar/car0 to MainCar/car7; this count drives both the parameter range and
// the loop in the last test.
constexpr int kVariants = 8;

class CarPrefab : public ::testing::TestWithParam<int> {
 protected:
  // The selection is stored before the first frame, and after that frame the chosen variant must
  // be active. The process id and variant number in the directory name keep parallel runs apart.
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("axle_car_prefab_" + std::to_string(::getpid()) + "_" + std::to_string(GetParam()));
    fs::remove_all(dir);
    SessionOptions options;
    options.levelsDir = fs::path(AXLE_SOURCE_DIR) / "levels";
    options.dataDir = dir;
    std::string error;
    ASSERT_TRUE(session.open(options, error)) << error;
    session.store().writeInt("selection", GetParam());
    session.engine().runFrame();
    SceneObject* variant = session.engine().world().findPath("MainCar/car" + std::to_string(GetParam()));
    ASSERT_NE(variant, nullptr);
    ASSERT_TRUE(variant->activeInHierarchy());
    car = variant->getComponent<slide>();
    ASSERT_NE(car, nullptr);
  }
  // gtest calls this even when an ASSERT in SetUp failed. The session shuts down before its data
  // directory is deleted.
  void TearDown() override {
    session.shutdown();
    fs::remove_all(dir);
  }
  // Counts 60 frames to a second and cuts off any fraction, so 0.1 s gives 6 frames.
  void runFor(float seconds) { session.engine().runFrames(static_cast<int>(seconds * 60)); }
  // Counts enabled renderers in the whole subtree. Children of an inactive object are visited too,
  // but activeInHierarchy keeps them out of the count.
  int drawn(const SceneObject& o) {
    int n = 0;
    if (auto* r = o.getComponent<MeshRenderer>(); r && r->enabled() && o.activeInHierarchy()) ++n;
    for (std::size_t c = 0; c < o.childCount(); ++c) n += drawn(*o.child(c));
    return n;
  }
  bool finiteTree(const SceneObject& o) {
    const Vec3 p = o.transform().position();
    const Vec3 s = o.transform().localScale();
    // One check covers six numbers, since a NaN or infinity in any term leaves the sum non-finite.
    if (!std::isfinite(p.x + p.y + p.z + s.x + s.y + s.z)) return false;
    for (std::size_t c = 0; c < o.childCount(); ++c)
      if (!finiteTree(*o.child(c))) return false;
    return true;
  }

  fs::path dir;
  GameSession session;
  slide* car = nullptr;
};

TEST_P(CarPrefab, GainsThreeSegmentsThenDropsThemAgain) {
  ASSERT_GE(car->carbody.size(), 3u);
  EXPECT_EQ(car->i, 0);
  for (SceneObject* seg : car->carbody) EXPECT_EQ(drawn(*seg), 0) << seg->path() << " starts hidden";
  // A full second after each gain outlasts the pop of about 0.57 s, so the segment has settled
  // before the next one.
  for (int tire = 0; tire < 3; ++tire) {
    car->extrawheel();
    runFor(1);
  }
  EXPECT_EQ(car->i, 3);
  for (std::size_t k = 0; k < car->carbody.size(); ++k) {
    const SceneObject& seg = *car->carbody[k];
    if (k < 3) {
      EXPECT_GE(drawn(seg), 10) << seg.path() << ": body, trim, wheels, axle, struts, hitch, fenders";
      // Child positions matter here: the pop pieces are child 2 of the segment's first child, and
      // child 3 of the segment is what the rear part's wheels follow.
      EXPECT_FALSE(seg.child(0)->child(2)->activeSelf()) << "the pop pieces are put away";
    } else {
      EXPECT_EQ(drawn(seg), 0) << seg.path();
    }
  }
  EXPECT_TRUE(finiteTree(car->object()));
  if (car->rear) {
    // The rear part sits at the back of the last segment, its wheels on that segment's track.
    const SceneObject& last = *car->carbody[2];
    EXPECT_EQ(car->rear->parent(), &last);
    EXPECT_NEAR(car->rear->transform().position().z, last.child(3)->transform().position().z, 1e-3f);
    EXPECT_EQ(car->rear->child(1)->getComponent<followstatic>()->follow, last.child(3));
    EXPECT_EQ(car->rearon->parent(), last.child(0));
  }
  // Each drop removes one segment, so three take the count from 3 back to 0.
  for (int block = 0; block < 3; ++block) {
    BodySegments::drop(*car, BodySegments::Drop::SolidBlock);
    runFor(1);
  }
  EXPECT_EQ(car->i, 0);
  for (SceneObject* seg : car->carbody) EXPECT_EQ(drawn(*seg), 0) << seg->path();
  if (car->rear) {
    // With no segment left, the parents set while gaining must be undone: the rear part hangs on
    // the car itself again and rearon on its body.
    EXPECT_EQ(car->rear->parent(), &car->object());
    EXPECT_EQ(car->rear->getComponent<rearback>()->i, 0) << "the forward glide home has ended";
    EXPECT_EQ(car->rearon->parent(), car->body);
  }
}

TEST_P(CarPrefab, ABlockJustAfterATireLeavesNothingDrawnFromTheCountOn) {
  // Without a rear part the gained body is still popping (about 0.57 s) when the block comes.
  car->extrawheel();
  // Six frames in, the pop is still running, so the drop has to hide pieces that are partway
  // through it.
  runFor(0.1f);
  BodySegments::drop(*car, BodySegments::Drop::TriggerBlock);
  runFor(1);
  EXPECT_EQ(car->i, 0);
  for (SceneObject* seg : car->carbody) EXPECT_EQ(drawn(*seg), 0) << seg->path();
}

INSTANTIATE_TEST_SUITE_P(Variants, CarPrefab, ::testing::Range(0, kVariants));

TEST(CarPrefabs, SomeVariantsHaveARearPartAndSomeDoNot) {
  const fs::path dir = fs::temp_directory_path() / ("axle_car_prefabs_" + std::to_string(::getpid()));
  GameSession session;
  SessionOptions options;
  options.levelsDir = fs::path(AXLE_SOURCE_DIR) / "levels";
  options.dataDir = dir;
  std::string error;
  ASSERT_TRUE(session.open(options, error)) << error;
  session.engine().runFrame();
  int withRear = 0;
  for (int k = 0; k < kVariants; ++k) {
    const SceneObject* variant = session.engine().world().findPath("MainCar/car" + std::to_string(k));
    ASSERT_NE(variant, nullptr);
    if (variant->getComponent<slide>()->rear) ++withRear;
  }
  // Both bounds are strict so that the rear-part checks above run for at least one variant and are
  // skipped for at least one. A count of 0 or 8 would leave one of the two layouts untested.
  EXPECT_GT(withRear, 0);
  EXPECT_LT(withRear, kVariants);
  session.shutdown();
  fs::remove_all(dir);
}

}  // namespace
}  // namespace axle
