// The pieces of a level that the finish chest works with, built in code in the same shape as
// the generated levels: the chest progress meter, the level-complete panel under a root of
// its own, the reward camera with its popup and seven showcases, and the chest itself.
//
//   progression        UiImage, progressionUI     fill (UiImage), percent (UiText)
//   levelcanvas/levelcomp                          shade, title, bonus/bonustext, triple, collect
//   rewardcamera       Camera (off)                rewardpopup, showcases/showcase0..6
//   chestepic (chest)  BoxCollider, openchestcoin, Animator (closed -> opening -> open)
//                                                  coinburst (ParticleEffect, the coinchest)
#pragma once

#include <string>

#include "flow/level_scene.h"
#include "flow/progressionUI.h"
#include "platform/animator.h"
#include "platform/box_collider.h"
#include "platform/camera.h"
#include "platform/particle_effect.h"
#include "platform/scene_object.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "platform/world.h"
#include "shared/scene_names.h"
#include "skins/openchestcoin.h"

namespace axle::test {

inline constexpr int kShowcaseCount = 7;

inline SceneObject& buildMeter(World& w) {
  SceneObject& meter = w.createObject(names::kProgression);
  meter.addComponent<UiImage>();
  meter.addChild("fill").addComponent<UiImage>().filled = true;
  meter.addChild("percent").addComponent<UiText>();
  meter.addComponent<progressionUI>();
  return meter;
}

inline void buildLevelComplete(World& w) {
  SceneObject& panel = w.createObject("levelcanvas").addChild(names::kLevelComplete);
  for (const char* name : {"shade", "title", "bonus", "triple", names::kCollect})
    panel.addChild(name).setActive(false);
  panel.child(2)->addChild("bonustext").addComponent<UiText>().text = "+?";
}

inline void buildRewardCamera(World& w) {
  SceneObject& cam = w.createObject(names::kRewardCamera);
  cam.addComponent<Camera>().setEnabled(false);
  cam.addChild(names::kRewardPopup).setActive(false);
  SceneObject& holder = cam.addChild("showcases");
  for (int k = 0; k < kShowcaseCount; ++k) holder.addChild("showcase" + std::to_string(k)).setActive(false);
}

inline AnimState chestState(std::string name, std::string next = {}) {
  AnimState s;
  s.name = std::move(name);
  s.length = 0.5f;
  s.next = std::move(next);
  s.transitions.push_back({"chestopen", "opening"});
  return s;
}

inline SceneObject& buildChest(World& w, SceneObject* parent = nullptr) {
  SceneObject& chest = w.createObject(names::kChest, parent);
  chest.setTag(tags::kChest);
  chest.addComponent<BoxCollider>().setSize({2.4f, 1.4f, 1.6f});
  chest.addComponent<openchestcoin>();
  auto& animator = chest.addComponent<Animator>();
  animator.states = {chestState("closed"), chestState("opening", "open"), chestState("open")};
  animator.defaultState = "closed";
  chest.addChild("coinburst").addComponent<ParticleEffect>();
  return chest;
}

inline void buildChestScene(World& w, bool withCoinBurst = true) {
  buildMeter(w);
  buildLevelComplete(w);
  buildRewardCamera(w);
  SceneObject& chest = buildChest(w);
  if (withCoinBurst)
    setReference(*chest.getComponent<openchestcoin>(), "coinchest",
                 chest.child(0)->getComponent<ParticleEffect>());
}

}  // namespace axle::test
