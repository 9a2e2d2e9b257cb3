// A hook's memo of what its work read: it may skip only when running again would write what is
// already there.
#include "platform/pose_memo.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/scene_object.h"
#include "platform/world.h"

namespace axle {
namespace {

// root { source { sourceChild }, other, target }: the work reads sourceChild and writes target.
class PoseMemoTest : public ::testing::Test {
 protected:
  World world;
  SceneObject& root = world.createObject("root");
  SceneObject& source = world.createObject("source", &root);
  SceneObject& sourceChild = world.createObject("sourceChild", &source);
  SceneObject& other = world.createObject("other", &root);
  SceneObject& target = world.createObject("target", &root);
  PoseMemo<1> memo;

  // Copies sourceChild's world position onto target, as a pure placement.
  bool place(const SceneObject& from) {
    Transform& t = target.transform();
    if (memo.unchanged({&from.transform()}, t)) return false;
    t.setPosition(from.transform().position());
    memo.wrote(t);
    return true;
  }
};

TEST_F(PoseMemoTest, SkipsOnlyWhileNothingReadOrWrittenMoved) {
  struct Case {
    std::string what;
    std::function<void()> change;
    bool runs;
  };
  const std::vector<Case> cases = {
      {"nothing moved", [] {}, false},
      {"the read piece moved",
       [&] {
         sourceChild.transform().setLocalPosition({1, 0, 0});
       },
       true},
      {"an ancestor of the read piece turned",
       [&] {
         source.transform().setLocalEulerAngles({0, 40, 0});
       },
       true},
      {"the root moved everything",
       [&] {
         root.transform().setLocalPosition({0, 3, 0});
       },
       true},
      {"other code moved the written piece",
       [&] {
         target.transform().setLocalPosition({9, 9, 9});
       },
       true},
      {"an unrelated piece moved",
       [&] {
         other.transform().setLocalPosition({5, 5, 5});
       },
       false},
      {"the read piece got a new parent, pose kept", [&] { sourceChild.setParent(&other); }, true},
      {"the same value written again",
       [&] {
         source.transform().setLocalEulerAngles({0, 40, 0});
       },
       false},
  };
  ASSERT_TRUE(place(sourceChild));
  for (const Case& c : cases) {
    c.change();
    EXPECT_EQ(place(sourceChild), c.runs) << c.what;
    EXPECT_EQ(target.transform().position(), sourceChild.transform().position()) << c.what;
  }
  EXPECT_TRUE(place(source)) << "another piece read";
  EXPECT_FALSE(place(source));
}

TEST_F(PoseMemoTest, WorkThatReadsItsOwnResultSkipsOnlyOnceARunChangedNothing) {
  // Halves the distance to the goal each run, so it changes the target until it is there.
  Transform& t = target.transform();
  const Vec3 goal{1, 0, 0};
  sourceChild.transform().setPosition(goal);
  t.setPosition({1.5f, 0, 0});
  auto ease = [&] {
    if (memo.unchanged({&sourceChild.transform()}, t)) return false;
    t.setPosition(t.position() + (goal - t.position()) * 0.5f);
    memo.ran(t);
    return true;
  };
  int runs = 0;
  for (int k = 0; k < 200; ++k) runs += ease();
  EXPECT_EQ(t.position(), goal);
  EXPECT_LT(runs, 200) << "skips once at rest";
  EXPECT_GT(runs, 20) << "keeps easing while each run still moves it";
  sourceChild.transform().setLocalPosition({0, 2, 0});
  EXPECT_TRUE(ease()) << "the goal's piece moved";
}

}  // namespace
}  // namespace axle
