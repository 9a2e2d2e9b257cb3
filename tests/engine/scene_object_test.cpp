// Look-ups, child order and reparenting of the scene tree.
#include "platform/scene_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/box_collider.h"
#include "platform/camera.h"
#include "platform/component_index.h"
#include "platform/mesh_collider.h"
#include "platform/world.h"
#include "support/engine_checks.h"

namespace axle {
namespace {

using test::expectNear;

// Both objects named "a" share a name and a tag, so which one a look-up returns shows the order it
// searches in. GoogleTest builds a fresh fixture for each test, so flags flipped in one test do
// not reach the next.
class LookupTest : public ::testing::Test {
 protected:
  // root1 { a(tag T), hidden(inactive, tag T) { deep(tag T) } }, root2 { a(tag T) }
  void SetUp() override {
    SceneObject& r1 = world.createObject("root1");
    first = &world.createObject("a", &r1);
    first->setTag("T");
    hidden = &world.createObject("hidden", &r1);
    hidden->setTag("T");
    hidden->setActive(false);
    // The own flag of deep is never turned off; only hidden's flag keeps it out of look-ups, so
    // turning that one on brings back both.
    world.createObject("deep", hidden).setTag("T");
    SceneObject& r2 = world.createObject("root2");
    second = &world.createObject("a", &r2);
    second->setTag("T");
  }
  World world;
  // Borrowed pointers: the world owns the objects, so these hold only while it lives and the
  // objects stay in it.
  SceneObject* first = nullptr;
  SceneObject* second = nullptr;
  SceneObject* hidden = nullptr;
};

TEST_F(LookupTest, FindSeesActiveObjectsOnlyInSceneOrder) {
  EXPECT_EQ(world.find("a"), first);
  EXPECT_EQ(world.find("hidden"), nullptr);
  EXPECT_EQ(world.find("deep"), nullptr);  // inactive through its parent
  // With the first match off, the search has to go on to the next one instead of giving up.
  first->setActive(false);
  EXPECT_EQ(world.find("a"), second);
  EXPECT_EQ(world.findWithTag("T"), second);
}

TEST_F(LookupTest, FindAllByTagReturnsActiveObjectsInSceneOrder) {
  std::vector<SceneObject*> all;
  world.findAllWithTag("T", all);
  EXPECT_EQ(all, (std::vector<SceneObject*>{first, second}));
  hidden->setActive(true);
  all.clear();
  world.findAllWithTag("T", all);
  // The order is depth first: first, hidden, deep, second. An object comes before its children,
  // and they come before the next root. The size is asserted because the indexing below would
  // otherwise run past the end.
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[1], hidden);
  EXPECT_EQ(all[2]->name(), "deep");
}

TEST_F(LookupTest, ChildrenByIndexIncludeInactiveInFileOrder) {
  SceneObject& r1 = *world.findPath("root1");
  ASSERT_EQ(r1.childCount(), 2u);
  EXPECT_EQ(r1.child(0), first);
  EXPECT_EQ(r1.child(1), hidden);
  // An index equal to the count gives null.
  EXPECT_EQ(r1.child(2), nullptr);
  // Unlike find, a path reaches objects that are inactive or lie under an inactive parent.
  EXPECT_EQ(world.findPath("root1/hidden/deep"), hidden->child(0));
  EXPECT_EQ(hidden->child(0)->path(), "root1/hidden/deep");
  EXPECT_EQ(&hidden->child(0)->root(), &r1);
}

TEST_F(LookupTest, ComponentLookupsSkipInactiveObjectsUnlessAsked) {
  Camera& deepCam = hidden->child(0)->addComponent<Camera>();
  SceneObject& r1 = *world.findPath("root1");
  EXPECT_EQ(r1.getComponentInChildren<Camera>(), nullptr);
  EXPECT_EQ(r1.getComponentInChildren<Camera>(true), &deepCam);
  // The search upwards starts at the object itself, which is why the next line gets deep's own
  // camera. Here that object is inactive through hidden, so without the flag nothing is found.
  EXPECT_EQ(hidden->child(0)->getComponentInParent<Camera>(), nullptr);
  EXPECT_EQ(hidden->child(0)->getComponentInParent<Camera>(true), &deepCam);
  // This camera sits on an active object, so the search down from root1, which includes root1
  // itself, and the search up from first both end at it.
  Camera& rootCam = r1.addComponent<Camera>();
  EXPECT_EQ(r1.getComponentInChildren<Camera>(), &rootCam);
  EXPECT_EQ(first->getComponentInParent<Camera>(), &rootCam);
}

// A component whose Component part does not start the object: a cast to it moves the pointer.
struct Tagged {
  virtual ~Tagged() = default;
  int tag = 7;
};
class Mixed : public Tagged, public Component {
  AXLE_COMPONENT(Mixed)
};

// The remembered casts answer as dynamic_cast does, on the first ask and the ones after, for
// a base (Collider), exact types and a type whose part sits at an offset.
TEST(ComponentCasts, AnswerAsDynamicCastDoesEveryTime) {
  SceneObject o;
  std::vector<Component*> all = {&o.addComponent<BoxCollider>(), &o.addComponent<MeshCollider>(),
                                 &o.addComponent<Camera>(), &o.addComponent<Mixed>()};
  for (int round = 0; round < 3; ++round) {
    for (Component* c : all) {
      SCOPED_TRACE(std::string(c->typeName()) + ", round " + std::to_string(round));
      EXPECT_EQ(componentAs<Collider>(c), dynamic_cast<Collider*>(c));
      EXPECT_EQ(componentAs<BoxCollider>(c), dynamic_cast<BoxCollider*>(c));
      EXPECT_EQ(componentAs<Camera>(c), dynamic_cast<Camera*>(c));
      EXPECT_EQ(componentAs<Mixed>(c), dynamic_cast<Mixed*>(c));
      EXPECT_EQ(componentAs<const Collider>(static_cast<const Component*>(c)),
                dynamic_cast<const Collider*>(c));
    }
  }
  EXPECT_EQ(componentAs<Mixed>(all[3])->tag, 7);
  EXPECT_EQ(o.getComponent<Mixed>(), dynamic_cast<Mixed*>(all[3]));
  EXPECT_EQ(o.getComponent<Collider>(), all[0]);
}

// The index a world can pin for its scans must find what the walk finds: the first T of each
// object in scene order, whatever mix of types (bases, several colliders on one object, a
// component with its Component part at an offset) and inactive objects the tree holds.
template <class T>
std::vector<T*> walkFirstOfEach(const World& world) {
  std::vector<T*> found;
  world.forEachObject([&](SceneObject& o) {
    if (T* t = o.getComponent<T>()) found.push_back(t);
  });
  return found;
}

TEST(ComponentIndexTest, FindsWhatTheWalkFinds) {
  World world;
  SceneObject& a = world.createObject("a");
  a.addComponent<Camera>();
  a.addComponent<MeshCollider>();
  a.addComponent<BoxCollider>();
  SceneObject& b = world.createObject("b", &a);
  b.setActive(false);
  b.addComponent<BoxCollider>();
  b.addComponent<Mixed>();
  SceneObject& c = world.createObject("c", &b);
  c.addComponent<Mixed>();
  c.addComponent<Mixed>();
  c.addComponent<MeshCollider>();
  world.createObject("empty");
  SceneObject& d = world.createObject("d");
  d.addComponent<BoxCollider>();
  d.addComponent<Camera>();

  const ComponentIndex index(world);
  EXPECT_EQ(index.firstOfEach<Collider>(), walkFirstOfEach<Collider>(world));
  EXPECT_EQ(index.firstOfEach<BoxCollider>(), walkFirstOfEach<BoxCollider>(world));
  EXPECT_EQ(index.firstOfEach<MeshCollider>(), walkFirstOfEach<MeshCollider>(world));
  EXPECT_EQ(index.firstOfEach<Camera>(), walkFirstOfEach<Camera>(world));
  EXPECT_EQ(index.firstOfEach<Mixed>(), walkFirstOfEach<Mixed>(world));
  EXPECT_EQ(index.firstOfEach<Component>(), walkFirstOfEach<Component>(world));
  EXPECT_EQ(index.firstOfEach<Collider>().size(), 4u);  // a's mesh collider comes before its box
  EXPECT_EQ(index.firstOfEach<Collider>().front(), a.getComponent<MeshCollider>());
  EXPECT_EQ(index.firstOfEach<Mixed>().back()->tag, 7);

  std::vector<std::string_view> names = index.typeNames();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string_view>{"BoxCollider", "Camera", "MeshCollider", "Mixed"}));
}

TEST(Reparent, KeepsWorldPoseUnderRotatedAndScaledParent) {
  World world;
  SceneObject& parent = world.createObject("parent");
  parent.transform().setLocalPosition({3, -1, 2});
  parent.transform().setLocalEulerAngles({0, 90, 30});
  // A uniform scale divides out whatever the rotation: the child's {1, 3, 1} becomes {0.5, 1.5,
  // 0.5} locally and still measures {1, 3, 1} in the world.
  parent.transform().setLocalScale({2, 2, 2});
  SceneObject& other = world.createObject("other");
  SceneObject& child = world.createObject("child", &other);
  child.transform().setLocalPosition({1, 2, 3});
  child.transform().setLocalEulerAngles({10, 20, 0});
  child.transform().setLocalScale({1, 3, 1});

  // Copied before the move, so that the later checks compare against the old pose.
  const Vec3 pos = child.transform().position();
  const Quat rot = child.transform().rotation();
  child.setParent(&parent);

  EXPECT_EQ(child.parent(), &parent);
  EXPECT_EQ(parent.child(parent.childCount() - 1), &child);  // appended
  EXPECT_EQ(other.childCount(), 0u);
  expectNear(child.transform().position(), pos);
  EXPECT_LT(angle(child.transform().rotation(), rot), 0.01f);
  expectNear(child.transform().lossyScale(), {1, 3, 1});
  // And the local values really changed to compensate.
  expectNear(child.transform().localScale(), {0.5f, 1.5f, 0.5f});

  // A null parent makes the child a root, placed last among the roots, and the pose is kept here
  // too.
  child.setParent(nullptr);
  EXPECT_EQ(world.roots().back().get(), &child);
  expectNear(child.transform().position(), pos);
}

TEST(Reparent, RefusesToMakeACycle) {
  World world;
  SceneObject& a = world.createObject("a");
  SceneObject& b = world.createObject("b", &a);
  // b already hangs under a, so obeying would close a loop and any walk up the parents would never
  // end. The call leaves both links as they were.
  a.setParent(&b);
  EXPECT_EQ(a.parent(), nullptr);
  EXPECT_EQ(b.parent(), &a);
}

// Activity is kept on each object rather than walked up the parents; after any change of a
// flag or a parent it must still agree with the walk.
bool walkedActivity(const SceneObject& o) {
  // The walk starts at the object itself, so its own flag counts as well as those of its
  // ancestors.
  for (const SceneObject* p = &o; p; p = p->parent())
    if (!p->activeSelf()) return false;
  return true;
}

void expectActivityAgrees(const World& world, const std::string& step) {
  world.forEachObject([&](SceneObject& o) {
    EXPECT_EQ(o.activeInHierarchy(), walkedActivity(o)) << step << ": " << o.path();
  });
}

TEST(Activity, StaysTrueToTheParentChainThroughFlagsMovesAndAdditions) {
  // a { b { c } }, d(inactive) { e }
  World world;
  SceneObject& a = world.createObject("a");
  SceneObject& b = world.createObject("b", &a);
  SceneObject& c = world.createObject("c", &b);
  SceneObject& d = world.createObject("d");
  SceneObject& e = world.createObject("e", &d);
  // Turned off after e was added, so the change has to travel down to a child that already exists.
  d.setActive(false);
  struct Step {
    const char* what;
    std::function<void()> apply;
  };
  // Each step works on the tree the previous ones left, so their order matters. The lambdas
  // capture the objects by reference and run only in the loop below.
  const std::vector<Step> steps = {
      {"inactive root hides its child", [] {}},
      {"deactivate a middle object", [&] { b.setActive(false); }},
      {"deactivate its descendant too", [&] { c.setActive(false); }},
      {"reactivate the middle one, descendant stays off", [&] { b.setActive(true); }},
      {"reactivate the descendant", [&] { c.setActive(true); }},
      {"move an active object under an inactive one", [&] { b.setParent(&d); }},
      {"add a child under an inactive object", [&] { world.createObject("f", &e); }},
      {"move it out to the roots", [&] { b.setParent(nullptr); }},
      {"move an inactive root under an active object", [&] { d.setParent(&c); }},
      {"reactivate it there", [&] { d.setActive(true); }},
      {"deactivate the top of the chain", [&] { b.setActive(false); }},
      {"add a built subtree under an active object",
       [&] {
         // The subtree is built before it belongs to the world. The own flag of h stays on, yet h
         // must count as inactive under g once a takes them in.
         auto loose = std::make_unique<SceneObject>("g");
         loose->setActive(false);
         loose->addChild("h");
         a.addChild(std::move(loose));
       }},
  };
  for (const Step& s : steps) {
    s.apply();
    // Checked after each step, because a later change could put a stale flag right again and hide
    // the error.
    expectActivityAgrees(world, s.what);
  }
  // The chain is now b, c, d, e with b off, so e is inactive although d was turned on. a lost b
  // earlier and is unaffected.
  EXPECT_FALSE(e.activeInHierarchy());
  EXPECT_TRUE(a.activeInHierarchy());
}

// World poses are remembered between calls; after any change up the chain they must still be
// what composing the local values from the root gives.
struct Pose {
  Vec3 position;
  Quat rotation;
  Vec3 scale;
};

// Recurses up to the root and reads only local values, so a stale remembered pose cannot leak into
// the expected one.
Pose composed(const SceneObject& o) {
  const Transform& t = o.transform();
  if (!o.parent()) return {t.localPosition(), t.localRotation(), t.localScale()};
  const Pose up = composed(*o.parent());
  // The offset is scaled, then turned, then moved. With the parent at {5, 0, 0}, unrotated and
  // scaled {2, 1, 3}, a local {0, 1, 2} lands at {5, 1, 6}. The test compares exactly, so changing
  // the order of these operations could fail it through rounding alone.
  return {up.position + up.rotation * axle::scale(up.scale, t.localPosition()),
          normalized(up.rotation * t.localRotation()), axle::scale(up.scale, t.localScale())};
}

TEST(WorldPose, FollowsEveryChangeUpTheChain) {
  // a { b { c } }, d
  World world;
  SceneObject& a = world.createObject("a");
  SceneObject& b = world.createObject("b", &a);
  SceneObject& c = world.createObject("c", &b);
  SceneObject& d = world.createObject("d");
  b.transform().setLocalPosition({0, 1, 2});
  c.transform().setLocalPosition({1, 0, 0});
  d.transform().setLocalEulerAngles({0, 90, 0});
  struct Step {
    const char* what;
    std::function<void()> apply;
  };
  const std::vector<Step> steps = {
      {"first look", [] {}},
      {"move the root",
       [&] {
         a.transform().setLocalPosition({5, 0, 0});
       }},
      {"turn the middle",
       [&] {
         b.transform().setLocalEulerAngles({0, 45, 0});
       }},
      {"scale the root",
       [&] {
         a.transform().setLocalScale({2, 1, 3});
       }},
      {"set the leaf's world position",
       [&] {
         c.transform().setPosition({1, 2, 3});
       }},
      {"move the middle under another root, pose kept", [&] { b.setParent(&d); }},
      {"move it back without keeping the pose", [&] { b.setParent(&a, false); }},
      {"turn the old parent",
       [&] {
         d.transform().setLocalEulerAngles({30, 0, 0});
       }},
      {"move the leaf to the roots", [&] { c.setParent(nullptr); }},
      {"give the leaf a child",
       [&] {
         world.createObject("e", &c).transform().setLocalPosition({0, 0, 1});
       }},
      {"put the leaf back under the middle, pose kept", [&] { c.setParent(&b); }},
      {"move the root again",
       [&] {
         a.transform().setLocalPosition({-1, 4, 0});
       }},
      // Below a parent that only moved, a pose is built from parts worked out before: each
      // local change, and a time as a root, must take its part back.
      {"turn the leaf",
       [&] {
         c.transform().setLocalEulerAngles({0, 0, 20});
       }},
      {"scale the leaf",
       [&] {
         c.transform().setLocalScale({1, 2, 1});
       }},
      {"move the leaf",
       [&] {
         c.transform().setLocalPosition({2, 0, 1});
       }},
      {"move the leaf to the roots, local values kept", [&] { c.setParent(nullptr, false); }},
      {"and back under the middle, local values kept", [&] { c.setParent(&b, false); }},
  };
  for (const Step& s : steps) {
    s.apply();
    world.forEachObject([&](SceneObject& o) {
      const Pose want = composed(o);
      const Transform& t = o.transform();
      // Exactly: the remembered pose is the same sums, not an approximation.
      EXPECT_EQ(t.position(), want.position) << s.what << ": " << o.name();
      EXPECT_EQ(t.rotation(), want.rotation) << s.what << ": " << o.name();
      EXPECT_EQ(t.lossyScale(), want.scale) << s.what << ": " << o.name();
    });
  }
}

TEST(TransformChanges, CountOnlyWritesThatChangeAValue) {
  World world;
  Transform& t = world.createObject("o").transform();
  t.setLocalPosition({1, 2, 3});
  t.setLocalEulerAngles({0, 30, 0});
  t.setLocalScale({2, 2, 2});
  const std::uint64_t counted = t.changeCount();
  t.setLocalPosition({1, 2, 3});
  t.setLocalEulerAngles({0, 30, 0});
  t.setLocalScale({2, 2, 2});
  // The object has no parent, so its world position is its local one and comes back unchanged.
  t.setPosition(t.position());
  EXPECT_EQ(t.changeCount(), counted) << "the same values again are no change";
  // Two changes: {1, 2, 3} to -0, then -0 to 0. A plain == would miss the second, since it treats
  // the two zeros as equal.
  t.setLocalPosition({-0.0f, 0, 0});
  t.setLocalPosition({0, 0, 0});
  EXPECT_EQ(t.changeCount(), counted + 2) << "-0 and 0 are different values";
}

TEST(WorldPose, APointUnderAFlatParentTakesZeroWhereTheScaleIsZero) {
  // A parent squashed flat on x (and on z, as -0): a world point has no local x or z to give,
  // so those are 0, and y is the plain quotient.
  World world;
  SceneObject& parent = world.createObject("parent");
  SceneObject& child = world.createObject("child", &parent);
  parent.transform().setLocalPosition({1, 2, 3});
  parent.transform().setLocalScale({0.0f, 4.0f, -0.0f});
  child.transform().setPosition({5, 10, -7});
  const Vec3 local = child.transform().localPosition();
  EXPECT_EQ(std::bit_cast<std::uint32_t>(local.x), 0u) << "+0, not a NaN, an infinity or -0";
  EXPECT_EQ(local.y, 2.0f);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(local.z), 0u);
  parent.transform().setLocalScale({2.0f, -4.0f, 0.5f});
  child.transform().setPosition({5, 10, -7});
  EXPECT_EQ(child.transform().localPosition(), (Vec3{2.0f, -2.0f, -20.0f}));
}

TEST(TransformAxes, FollowRotationConvention) {
  World world;
  SceneObject& o = world.createObject("o");
  o.transform().setEulerAngles({0, 90, 0});  // yaw right: forward becomes +X
  // Compared with a tolerance, as the angles pass through float trigonometry. Yaw turns about the
  // up axis, so up must stay put.
  expectNear(o.transform().forward(), {1, 0, 0});
  expectNear(o.transform().up(), {0, 1, 0});
  o.transform().setEulerAngles({-90, 0, 0});  // pitch up: forward becomes +Y
  expectNear(o.transform().forward(), {0, 1, 0});
}

}  // namespace
}  // namespace axle
