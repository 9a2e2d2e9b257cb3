// The opponent car built in code on a physics-backed level, with the rear pieces and followers
// it commands:
//
//   Opponent  RigidBody, slide1    0 body (rearon below it), 1 rw, 2 lw, 3 collider ("enemy"),
//                                  4 anchor4, 5 anchor5, 6 looks, 7 segments (seg0..seg2, each
//                                  0 segbody (follow1), 1 rw (follow), 2 lw (follow), 3, 4 anchors),
//                                  8 effects, 9 rear (rearback; children 0 and 1 followstatic)
//   ground, winbase, eslider, eislider, and the level scene of flow/level_scene.h.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "car/follow.h"
#include "car/follow1.h"
#include "car/followstatic.h"
#include "car/rear.h"
#include "car/rearback.h"
#include "engine/physics/bullet_physics.h"
#include "flow/level_scene.h"
#include "platform/box_collider.h"
#include "platform/mesh_renderer.h"
#include "platform/rigid_body.h"
#include "platform/ui_slider.h"
#include "shared/scene_names.h"
#include "world/slide1.h"

namespace axle::test {

inline constexpr int kSegments = 3;
inline constexpr float kOpponentSpeed = 16.0f;
inline constexpr Vec3 kOpponentStart{0, 0, 10};

struct OpponentOptions {
  int carried = 0;             // the editor `i`
  bool withRear = true;        // a rear part and the rearon piece
  bool segmentsShown = false;  // segment meshes enabled in the scene
  float winbaseZ = 200.0f;
  // The ground box is 1 high and centred here, so the default puts its top at y 0, the height at
  // which the car starts.
  float groundY = -0.5f;
};

// Adds a child at a local position. Holders and anchors pass false for `mesh`, so they add nothing
// to the meshes that shownMeshes counts.
inline SceneObject& part(SceneObject& parent, const std::string& name, Vec3 at, bool mesh = true) {
  SceneObject& o = parent.addChild(name);
  o.transform().setLocalPosition(at);
  if (mesh) o.addComponent<MeshRenderer>();
  return o;
}

// Builds the track pieces and then the car. The order of the part() calls fixes the child indices
// listed at the top of the header, so a new part placed between two others would shift those after
// it.
inline void buildOpponent(World& w, const OpponentOptions& opt) {
  SceneObject& ground = w.createObject("ground");
  ground.transform().setLocalPosition({0, opt.groundY, 100});
  // Centred at z 100 and 400 long, the ground runs from -100 to 300, which covers the car's start
  // at 10 and the default finish marker at 200.
  ground.addComponent<BoxCollider>().setSize({20, 1, 400});
  w.createObject(names::kFinishMarker).transform().setLocalPosition({0, 0, opt.winbaseZ});
  w.createObject(names::kRivalBar).addComponent<UiSlider>();
  w.createObject(names::kRivalFill).addComponent<UiImage>().fill = 0;

  SceneObject& car = w.createObject("Opponent");
  car.transform().setLocalPosition(kOpponentStart);
  auto& rb = car.addComponent<RigidBody>();
  rb.freezeRotationX = rb.freezeRotationY = rb.freezeRotationZ = true;
  auto& c = car.addComponent<slide1>();
  c.speed = kOpponentSpeed;
  c.i = opt.carried;
  c.body = &part(car, "body", {0, 0.55f, 0});
  c.rw = &part(car, "rw", {0.85f, 0.35f, 0});
  c.lw = &part(car, "lw", {-0.85f, 0.35f, 0});
  SceneObject& collider = part(car, "collider", {}, false);
  // The tag sits on the child that has the box, not on the car's root; contactWith uses this same
  // box as the car's side of a contact.
  collider.setTag(tags::kOpponent);
  auto& box = collider.addComponent<BoxCollider>();
  box.setSize({1.4f, 0.8f, 2.4f});
  // Raised by half its height, so the bottom of the box is level with the car's origin and rests
  // on the default ground.
  box.setCenter({0, 0.4f, 0});
  part(car, "anchor4", {0.6f, 0.6f, -1.3f}, false);
  part(car, "anchor5", {-0.6f, 0.6f, -1.3f}, false);
  part(car, "looks", {}, false);
  SceneObject& segments = part(car, "segments", {}, false);
  for (int k = 0; k < kSegments; ++k) {
    SceneObject& seg =
        part(segments, "seg" + std::to_string(k), {0, 0, -2.2f * static_cast<float>(k + 1)}, false);
    SceneObject& segbody = part(seg, "segbody", {0, 0.75f, 0});
    // This follower and the two on the wheels start disabled, so followersOn counts from 0 up to 3
    // as they are switched on.
    segbody.addComponent<follow1>().setEnabled(false);
    part(segbody, "flag", {0, 0.5f, 0});
    part(seg, "rw", {0.85f, 0.35f, 0}).addComponent<follow>().setEnabled(false);
    part(seg, "lw", {-0.85f, 0.35f, 0}).addComponent<follow>().setEnabled(false);
    part(seg, "anchor3", {-0.6f, 0.6f, -1}, false);
    part(seg, "anchor4", {0.6f, 0.6f, -1}, false);
    std::vector<MeshRenderer*> meshes;
    seg.getComponentsInChildren(meshes, true);
    // Runs after all pieces of the segment exist, so the option reaches its four meshes: segbody,
    // flag, rw and lw.
    for (MeshRenderer* m : meshes) m->setEnabled(opt.segmentsShown);
    // Pushed in building order, so carbody[k] is seg k, with seg0 nearest the car at 2.2 behind
    // it.
    c.carbody.push_back(&seg);
  }
  SceneObject& effects = part(car, "effects", {}, false);
  // Pairs each effect's name with the address of the slide1 field that should point to it, so one
  // loop both creates the effects and fills the references.
  for (auto [name, slot] : {std::pair{"rwp", &c.rwp}, std::pair{"lwp", &c.lwp}, std::pair{"rwp1", &c.rwp1},
                            std::pair{"lwp1", &c.lwp1}, std::pair{"expl", &c.expl},
                            std::pair{"firer", &c.firer}, std::pair{"firel", &c.firel}})
    *slot = &effects.addChild(name).addComponent<ParticleEffect>();
  // Without a rear part the two references are left unset here, so rearback(), rearPiece() and
  // follows() need a scene built with withRear.
  if (opt.withRear) {
    SceneObject& rear = part(car, "rear", {0, 0.6f, -1.3f}, false);
    rear.addComponent<rearback>();
    part(rear, "light0", {0.5f, 0, 0}).addComponent<followstatic>();
    part(rear, "light1", {-0.5f, 0, 0}).addComponent<followstatic>();
    SceneObject& rearon = part(*c.body, "rearon", {0, -0.25f, -1});
    // Qualified because the local variable `rear` hides the class of that name.
    rearon.addComponent<axle::rear>();
    c.rear = &rear;
    c.rearon = &rearon;
  }
}

// Opens the scene above on a physics-backed engine and lets a test send the car contacts by hand.
// Tests use openWith for one scene and reopenWith when they go through several.
class OpponentTest : public LevelTest {
 protected:
  OpponentTest() { engine.setPhysics(&physics); }
  void openWith(const OpponentOptions& opt = {}) {
    // The options are copied into the builder, so it does not depend on the caller's object.
    addLevels(1, [opt](World& w) { buildOpponent(w, opt); });
    open();
  }
  // A fresh opponent scene, for a test running several cases in turn.
  void reopenWith(const OpponentOptions& opt = {}) {
    // Starts from an empty scene list, so the level added next does not line up behind those of
    // the previous case.
    scenes = CodeScenes{};
    openWith(opt);
  }
  slide1& car() { return get<slide1>("Opponent"); }
  RigidBody& rb() { return get<RigidBody>("Opponent"); }
  SceneObject& segment(int k) { return at("Opponent/segments/seg" + std::to_string(k)); }
  // The method has the same name as the class, so the type must be qualified here.
  axle::rearback& rearback() { return *car().rear->getComponent<axle::rearback>(); }
  axle::rear& rearPiece() { return *car().rearon->getComponent<axle::rear>(); }
  SceneObject* follows(int light) {
    return car().rear->child(static_cast<std::size_t>(light))->getComponent<followstatic>()->follow;
  }
  // Meshes below segment k that are drawn, out of all of them.
  int shownMeshes(int k) {
    // The result lies between 0 and 4, the number of meshes built into each segment.
    std::vector<MeshRenderer*> meshes;
    segment(k).getComponentsInChildren(meshes, true);
    int shown = 0;
    for (MeshRenderer* m : meshes) shown += m->enabled() ? 1 : 0;
    return shown;
  }
  int followersOn(int k) {
    // Collects every component, because two unrelated-looking types are counted: the wheels'
    // follow and the segment body's follow1.
    std::vector<Component*> all;
    segment(k).getComponentsInChildren(all, true);
    int on = 0;
    for (Component* c : all)
      if ((dynamic_cast<follow*>(c) || dynamic_cast<follow1*>(c)) && c->enabled()) ++on;
    return on;
  }

  // A track object of `tag` touching the opponent (called as physics would, after a step).
  SceneObject& thing(const std::string& name, const std::string& tag, bool withBox = true) {
    SceneObject& o = engine.world().createObject(name);
    o.setTag(tag);
    // Without a box, contactWith finds no collider on the object and leaves the contact's `other`
    // null.
    if (withBox) o.addComponent<BoxCollider>().setTrigger(true);
    o.transform().setLocalPosition({0, 0, -50});  // far away: only the calls below touch it
    return o;
  }
  Contact contactWith(SceneObject& o) {
    Contact c;
    c.self = at("Opponent/collider").getComponent<BoxCollider>();
    c.otherObject = &o;
    c.other = o.getComponent<BoxCollider>();
    c.otherTag = o.tag();
    // An object keeps the id it got first, so its enter, stay and exit contacts agree. The first
    // object gets 100000, the second 100001.
    auto [it, added] = ids_.try_emplace(&o, static_cast<std::uint32_t>(100000 + ids_.size()));
    c.otherId = it->second;
    return c;
  }
  // Calls the car's handler directly, so the reaction happens at once, without a physics step or a
  // real overlap.
  void enter(SceneObject& o) { car().triggerEnter(contactWith(o)); }
  void stay(SceneObject& o) { car().triggerStay(contactWith(o)); }
  void leave(SceneObject& o) { car().triggerExit(contactWith(o)); }

  BulletPhysics physics;
  std::map<SceneObject*, std::uint32_t> ids_;
};

}  // namespace axle::test
