// Changes game code makes to colliders between two steps, with nothing else changing, reach
// the next step: physics looks at a collider again only when something about it changed, so
// each kind of change must be noticed on its own.
#include "physics_fixture.h"
#include "platform/mesh_collider.h"
#include "platform/mesh_renderer.h"
#include "platform/null_field_visitor.h"

namespace axle::test {
namespace {

// Writes one Vec3 editor field, as tools writing through describe() do.
class Vec3Writer : public NullFieldVisitor {
 public:
  Vec3Writer(std::string_view name, Vec3 value) : name_(name), value_(value) {}
  using NullFieldVisitor::field;
  void field(std::string_view name, Vec3& slot) override {
    if (name == name_) slot = value_;
  }

 private:
  std::string_view name_;
  Vec3 value_;
};

class StaticChangesTest : public PhysicsTest {
 protected:
  // root / holder / deck: a 10 x 1 x 10 static box with its top at y = 0, and a 1 m box body
  // "ball" resting on it. Both sides have spies; the deck is first in scene order.
  void build() {
    load([&](World& w) {
      root = &w.createObject("root");
      holder = &w.createObject("holder", root);
      deck = &box(w, "deck", {0, -0.5f, 0}, {10, 1, 10}, false, holder);
      spy(*deck, "deck");
      SceneObject& ball = box(w, "ball", {0, 0.5f, 0}, {1, 1, 1});
      body(ball);
      spy(ball, "ball");
    });
    simulate(0.5f);  // the ball settles; from here on nothing changes by itself
    ASSERT_EQ(count("ball:collisionEnter:deck"), 1);
  }

 public:  // for the cases' changes
  BoxCollider& deckCollider() { return *deck->getComponent<BoxCollider>(); }
  SceneObject* ball() { return deck->world()->find("ball"); }
  // Height of the first surface below (3, 10, 0), beside the ball; -100 when there is none.
  float deckTop() {
    RaycastHit hit;
    return engine.raycast({3, 10, 0}, Vec3::down(), 20, hit) ? hit.point.y : -100.0f;
  }

  SceneObject* root = nullptr;
  SceneObject* holder = nullptr;
  SceneObject* deck = nullptr;
};

TEST_F(StaticChangesTest, EachChangeToAStaticColliderReachesTheNextStep) {
  const ContactLog bothExit{"deck:collisionExit:ball", "ball:collisionExit:deck"};
  const ContactLog ballExits{"ball:collisionExit:deck"};
  const ContactLog bothEnter{"deck:collisionEnter:ball", "ball:collisionEnter:deck"};
  struct Case {
    const char* name;
    std::function<void(StaticChangesTest&)> before;  // done a few steps earlier, if any
    std::function<void(StaticChangesTest&)> change;
    float top;
    ContactLog events;  // in that one step
  };
  const Case cases[] = {
      {"resized",
       nullptr,
       [](StaticChangesTest& t) {
         t.deckCollider().setSize({10, 3, 10});
       },
       1.0f,
       {}},
      {"centre moved",
       nullptr,
       [](StaticChangesTest& t) {
         t.deckCollider().setCenter({0, 1, 0});
       },
       1.0f,
       {}},
      {"written through its editor fields",
       nullptr,
       [](StaticChangesTest& t) {
         Vec3Writer writer("size", {10, 3, 10});
         t.deckCollider().describe(writer);
       },
       1.0f,
       {}},
      {"moved", nullptr,
       [](StaticChangesTest& t) {
         t.deck->transform().setLocalPosition({0, -2.5f, 0});
       },
       -2.0f, bothExit},
      {"moved by its parent", nullptr,
       [](StaticChangesTest& t) {
         t.holder->transform().setLocalPosition({0, -2, 0});
       },
       -2.0f, bothExit},
      {"moved by its grandparent", nullptr,
       [](StaticChangesTest& t) {
         t.root->transform().setLocalPosition({0, -2, 0});
       },
       -2.0f, bothExit},
      {"narrowed by its parent's scale (the ball stays on it)",
       nullptr,
       [](StaticChangesTest& t) {
         t.holder->transform().setLocalScale({0.2f, 1, 1});
       },
       -100.0f,
       {}},
      {"disabled", nullptr, [](StaticChangesTest& t) { t.deckCollider().setEnabled(false); }, -100.0f,
       bothExit},
      {"its object deactivated", nullptr, [](StaticChangesTest& t) { t.deck->setActive(false); }, -100.0f,
       ballExits},
      {"its parent deactivated", nullptr, [](StaticChangesTest& t) { t.holder->setActive(false); }, -100.0f,
       ballExits},
      {"re-enabled", [](StaticChangesTest& t) { t.deckCollider().setEnabled(false); },
       [](StaticChangesTest& t) { t.deckCollider().setEnabled(true); }, 0.0f, bothEnter},
      {"its object reactivated", [](StaticChangesTest& t) { t.deck->setActive(false); },
       [](StaticChangesTest& t) { t.deck->setActive(true); }, 0.0f, bothEnter},
      {"made a trigger (rays still meet it)",
       nullptr,
       [](StaticChangesTest& t) { t.deckCollider().setTrigger(true); },
       0.0f,
       {"deck:collisionExit:ball", "ball:collisionExit:deck", "deck:triggerEnter:ball",
        "ball:triggerEnter:deck"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    build();
    if (c.before) {
      c.before(*this);
      steps(2);
    }
    steps(3);
    log.clear();
    c.change(*this);
    steps(1);
    EXPECT_NEAR(deckTop(), c.top, 1e-3f);
    EXPECT_EQ(log, c.events);
  }
}

// Physics keeps lists of what to watch between full looks: a collider that comes on later,
// or moves while it is off, must still be followed afterwards.
TEST_F(StaticChangesTest, ChangesInTurnAreEachSeen) {
  using Change = std::function<void(StaticChangesTest&)>;
  const auto off = [](StaticChangesTest& t) { t.deckCollider().setEnabled(false); };
  const auto on = [](StaticChangesTest& t) { t.deckCollider().setEnabled(true); };
  const auto lower = [](StaticChangesTest& t) { t.deck->transform().setLocalPosition({0, -2.5f, 0}); };
  const auto deactivate = [](StaticChangesTest& t) { t.holder->setActive(false); };
  const auto reactivate = [](StaticChangesTest& t) { t.holder->setActive(true); };
  const auto lowerParent = [](StaticChangesTest& t) { t.holder->transform().setLocalPosition({0, -2, 0}); };
  const auto addObject = [](StaticChangesTest& t) { t.deck->world()->createObject("newcomer"); };
  const auto raiseParent = [](StaticChangesTest& t) { t.holder->transform().setLocalPosition({0, 1, 0}); };
  // Another collider's change moves the counter while only the deck's pose changes.
  const auto lowerWithOtherChange = [](StaticChangesTest& t) {
    t.ball()->getComponent<BoxCollider>()->setCenter({0, 0.001f, 0});
    t.deck->transform().setLocalPosition({0, -2.5f, 0});
  };
  const struct {
    const char* name;
    std::vector<Change> changes;  // a few steps apart
    float top;
  } cases[] = {
      {"turned on, then moved", {off, on, lower}, -2.0f},
      {"turned on after a full look while off, then moved", {off, addObject, on, lower}, -2.0f},
      {"moved while off, then turned on", {off, lower, on}, -2.0f},
      {"moved by its parent after coming back", {deactivate, addObject, reactivate, lowerParent}, -2.0f},
      {"moved as another collider changes", {lowerWithOtherChange}, -2.0f},
      {"turned off, on, off", {off, on, off}, -100.0f},
      {"moved by its parent twice", {lowerParent, raiseParent}, 1.0f},
      {"moved by its parent after a tree change", {addObject, lowerParent}, -2.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    build();
    for (const Change& change : c.changes) {
      change(*this);
      steps(2);
    }
    EXPECT_NEAR(deckTop(), c.top, 1e-3f);
  }
}

// A collider moved to another parent whose chain has made as many changes as its old one's is
// still placed anew.
TEST_F(StaticChangesTest, MovedToAnotherParentIsPlacedAnew) {
  SceneObject* lowHolder = nullptr;
  load([&](World& w) {
    root = &w.createObject("root");
    holder = &w.createObject("holder", root);
    holder->transform().setLocalPosition({5, 0, 0});
    holder->transform().setLocalPosition({0, 0, 0});
    lowHolder = &w.createObject("low", root);
    lowHolder->transform().setLocalPosition({0, -1, 0});
    lowHolder->transform().setLocalPosition({0, -2, 0});
    deck = &box(w, "deck", {0, -0.5f, 0}, {10, 1, 10}, false, holder);
  });
  steps(3);
  ASSERT_NEAR(deckTop(), 0.0f, 1e-3f);
  ASSERT_EQ(holder->transform().changeCount(), lowHolder->transform().changeCount());
  deck->setParent(lowHolder, false);
  steps(1);
  EXPECT_NEAR(deckTop(), -2.0f, 1e-3f);
}

TEST_F(StaticChangesTest, ShapeTakenFromTheRendererFollowsItsChanges) {
  MeshRenderer* renderer = nullptr;
  load([&](World& w) {
    SceneObject& pad = w.createObject("pad");
    pad.transform().setLocalPosition({3, 0, 0});
    renderer = &pad.addComponent<MeshRenderer>();
    pad.addComponent<MeshCollider>();  // takes the renderer's 1 m box
  });
  steps(3);
  ASSERT_NEAR(deckTop(), 0.5f, 1e-3f);
  renderer->size = {1, 4, 1};  // a plain field: no notice to anyone
  steps(1);
  EXPECT_NEAR(deckTop(), 2.0f, 1e-3f);
  renderer->shape = "sphere";
  steps(1);
  EXPECT_NEAR(deckTop(), 2.0f, 1e-3f) << "a sphere 4 across";
}

TEST_F(StaticChangesTest, ChangeToAColliderOfARestingBodyReachesTheNextStep) {
  // The ball carries a sensor; the deck has a trigger zone around it.
  SceneObject* sensor = nullptr;
  load([&](World& w) {
    box(w, "deck", {0, -0.5f, 0}, {10, 1, 10});
    spy(box(w, "zone", {0, 0.5f, 0}, {4, 1, 4}, true), "zone");
    SceneObject& ball = box(w, "ball", {0, 0.5f, 0}, {1, 1, 1});
    body(ball);
    sensor = &box(w, "sensor", {}, {0.5f, 0.5f, 0.5f}, true, &ball);
  });
  simulate(0.5f);
  ASSERT_EQ(count("zone:triggerEnter:sensor"), 1);
  const struct {
    const char* name;
    std::function<void()> change;
    const char* event;
  } cases[] = {
      {"moved out of the zone",
       [&] {
         sensor->transform().setLocalPosition({3, 0, 0});
       },
       "zone:triggerExit:sensor"},
      {"moved back", [&] { sensor->transform().setLocalPosition({}); }, "zone:triggerEnter:sensor"},
      {"disabled", [&] { sensor->getComponent<BoxCollider>()->setEnabled(false); },
       "zone:triggerExit:sensor"},
      {"enabled", [&] { sensor->getComponent<BoxCollider>()->setEnabled(true); }, "zone:triggerEnter:sensor"},
      {"centre moved above the zone",
       [&] {
         sensor->getComponent<BoxCollider>()->setCenter({0, 5, 0});
       },
       "zone:triggerExit:sensor"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    steps(3);
    log.clear();
    c.change();
    steps(1);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), c.event);
  }
}

}  // namespace
}  // namespace axle::test
