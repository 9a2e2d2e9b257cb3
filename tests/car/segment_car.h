// A player's car built in code with the anatomy the segment rules rely on, the same shape as
// the car variants in levels/prefabs/main_car.json:
//
//   MainCar/car  slide        0 body, 1 rw, 2 lw, 3 eyetarget, 4 anchor4, 5 anchor5, 6 collider,
//                             seg0..segN-1, and with a rear part: tail (rearback; wheelL and
//                             wheelR with followstatic), rearpiece (rear on the body)
//   segK                      0 body (follow1 or follow2; children trim, trim, popR, popL),
//                             1 rw (follow), 2 lw (follow), 3 anchorR, 4 anchorL
//   popreward, popreward1     the pickup popups, each with an Animator that has a state "scale"
//
// Every segment starts hidden (renderers off). The test sets slide's popups itself, since
// finding them is the car's creation work.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "car/body_segments.h"
#include "car/follow.h"
#include "car/follow1.h"
#include "car/follow2.h"
#include "car/followstatic.h"
#include "car/rear.h"
#include "car/rearback.h"
#include "car/slide.h"
#include "engine/engine.h"
#include "engine/sdk/local_haptics.h"
#include "platform/animator.h"
#include "platform/mesh_renderer.h"
#include "platform/scene_object.h"
#include "support/code_scenes.h"
#include "support/engine_checks.h"

namespace axle::test {

inline constexpr float kFrame = 1.0f / 60.0f;
inline constexpr float kStartSpeed = 20.0f;
inline constexpr Vec3 kTailStart{0, 0, -1.2f};
inline constexpr float kSlot = 1.6f;

struct CarShape {
  int segments = 3;
  bool withRear = false;
  bool follow2Bodies = false;
};

inline SceneObject& drawnChild(SceneObject& parent, std::string name, Vec3 at = {}) {
  SceneObject& o = parent.addChild(std::move(name));
  o.transform().setLocalPosition(at);
  o.addComponent<MeshRenderer>().setEnabled(false);
  return o;
}

inline void buildSegment(SceneObject& car, int k, const CarShape& shape) {
  SceneObject& seg = car.addChild("seg" + std::to_string(k));
  seg.transform().setLocalPosition({0, 0, -kSlot * static_cast<float>(k + 1)});
  SceneObject& body = drawnChild(seg, "body", {0, 0.75f, 0});
  SegmentFollower& popper = shape.follow2Bodies ? static_cast<SegmentFollower&>(body.addComponent<follow2>())
                                                : static_cast<SegmentFollower&>(body.addComponent<follow1>());
  popper.bodyfol = k == 0 ? car.child(0) : car.findChild("seg" + std::to_string(k - 1) + "/body");
  if (!shape.withRear) body.transform().setLocalScale({68, 72, 90});
  for (const char* name : {"trimA", "trimB", "popR", "popL"}) drawnChild(body, name);
  drawnChild(seg, "rw", {0.85f, 0.4f, 0}).addComponent<follow>();
  drawnChild(seg, "lw", {-0.85f, 0.4f, 0}).addComponent<follow>();
  seg.addChild("anchorR").transform().setLocalPosition({0.85f, 0.4f, -0.8f});
  seg.addChild("anchorL").transform().setLocalPosition({-0.85f, 0.4f, -0.8f});
}

inline void buildRearParts(SceneObject& car, slide& controller) {
  SceneObject& tail = car.addChild("tail");
  tail.transform().setLocalPosition(kTailStart);
  tail.addComponent<rearback>().hammer = true;
  SceneObject& left = drawnChild(tail, "wheelL", {-0.85f, 0.4f, -0.45f});
  left.getComponent<MeshRenderer>()->setEnabled(true);
  left.addComponent<followstatic>().follow = car.child(5);
  SceneObject& right = drawnChild(tail, "wheelR", {0.85f, 0.4f, -0.45f});
  right.getComponent<MeshRenderer>()->setEnabled(true);
  right.addComponent<followstatic>().follow = car.child(4);
  SceneObject& piece = car.addChild("rearpiece");
  piece.transform().setLocalPosition({0, 1.6f, -1.2f});
  piece.addComponent<rear>().body = car.child(0);
  controller.rear = &tail;
  controller.rearon = &piece;
}

inline Animator& popupAnimator(SceneObject& o) {
  auto& a = o.addComponent<Animator>();
  AnimState grow;
  grow.name = "scale";
  grow.length = 0.5f;
  AnimState idle;
  idle.name = "idle";
  a.states = {idle, grow};
  a.defaultState = "idle";
  return a;
}

inline void buildSegmentCar(World& w, const CarShape& shape) {
  SceneObject& root = w.createObject("MainCar");
  SceneObject& car = root.addChild("car");
  slide& controller = car.addComponent<slide>();
  controller.speed = kStartSpeed;
  SceneObject& body = car.addChild("body");
  body.transform().setLocalPosition({0, 0.75f, 0});
  body.addComponent<MeshRenderer>();
  controller.body = &body;
  controller.rw = &car.addChild("rw");
  controller.lw = &car.addChild("lw");
  car.addChild("eyetarget");
  car.addChild("anchor4").transform().setLocalPosition({0.85f, 0.4f, -1.2f});
  car.addChild("anchor5").transform().setLocalPosition({-0.85f, 0.4f, -1.2f});
  car.addChild("collider").setTag("Player");
  for (int k = 0; k < shape.segments; ++k) {
    buildSegment(car, k, shape);
    controller.carbody.push_back(car.child(car.childCount() - 1));
  }
  if (shape.withRear) buildRearParts(car, controller);
  popupAnimator(w.createObject("popreward"));
  popupAnimator(w.createObject("popreward1")).setEnabled(false);
}

class SegmentCarTest : public ::testing::Test {
 protected:
  void open(const CarShape& shape) {
    scenes.add([shape](World& w) { buildSegmentCar(w, shape); });
    engine.setSceneProvider(&scenes);
    engine.setHaptics(&haptics);
    engine.start(0);
    engine.runFrame();
    car().tireg = &at("popreward");
    car().tireg1 = &at("popreward1");
  }
  SceneObject& at(std::string_view path) { return objectAt(engine, path); }
  slide& car() { return *at("MainCar/car").getComponent<slide>(); }
  SceneObject& segment(int k) { return *car().carbody[static_cast<std::size_t>(k)]; }
  SegmentFollower& popper(int k) { return *segment(k).child(0)->getComponent<SegmentFollower>(); }
  // The rear parts move about the tree; the car keeps them.
  SceneObject& tail() { return *car().rear; }
  rearback& tailGlide() { return *tail().getComponent<rearback>(); }
  rear& piece() { return *car().rearon->getComponent<rear>(); }
  SceneObject* tailFollows(std::size_t child) {
    return tail().child(child)->getComponent<followstatic>()->follow;
  }

  // Renderers of segment k and below that would be drawn now.
  int drawnIn(int k) {
    int n = 0;
    countDrawn(segment(k), n);
    return n;
  }
  static void countDrawn(const SceneObject& o, int& n) {
    if (auto* r = o.getComponent<MeshRenderer>(); r && r->enabled() && o.activeInHierarchy()) ++n;
    for (std::size_t c = 0; c < o.childCount(); ++c) countDrawn(*o.child(c), n);
  }
  void runFor(float seconds) { engine.runFrames(static_cast<int>(seconds * 60.0f + 0.5f)); }

  CodeScenes scenes;
  LocalHaptics haptics;
  Engine engine;
};

}  // namespace axle::test
