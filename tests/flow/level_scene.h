// A level scene built in code with the layout the level-start components rely on (the same
// shape as levels/prefabs), and a fixture that runs it on an engine with an in-memory store
// and an analytics recorder. Shared by the flow, world and skins tests.
//
//   Main Camera (MainCamera)  Camera, cameramovement     wind, nitrowind
//   MainCar (Player)          carselect                  car0..car7 (inactive), each body + eyetarget
//   HUD                       UIcheck                    start (play, gem100), setting, gem, levelnum,
//   store1,
//                                                        progression, extrawheel, rocket, barrel, mine,
//                                                        lose, diamonds, shop (child 4: skin buttons),
//                                                        panel, skinselect (activeselect)
#pragma once

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/memory_settings_store.h"
#include "engine/scenefile/operation_list.h"
#include "engine/sdk/recording_analytics.h"
#include "flow/UIcheck.h"
#include "platform/analytics.h"
#include "platform/camera.h"
#include "platform/fields.h"
#include "platform/mesh_renderer.h"
#include "platform/null_field_visitor.h"
#include "platform/particle_effect.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "shared/scene_names.h"
#include "skins/activeselect.h"
#include "skins/carselect.h"
#include "support/code_scenes.h"
#include "support/engine_checks.h"
#include "world/cameramovement.h"

namespace axle::test {

// Neither white nor grey, so a test sees whether the controller painted a button.
inline constexpr Color kUnpainted{0.1f, 0.2f, 0.3f, 1};
inline constexpr Color kWhite{1, 1, 1, 1};
inline constexpr Color kGrey{0.5f, 0.5f, 0.5f, 1};

inline constexpr Vec3 kCameraStart{0, 3, -6};
// The aim point of variant k sits at (0, 1, k) above the car's origin, so each variant's
// aim point is told apart by its z.
inline Vec3 aimPointOf(int variant) { return {0, 1, static_cast<float>(variant)}; }

// Sets one component-reference editor field by name (null clears it), as the scene loader would; the way to
// reach a private serialized field from a scene built in code.
class ReferenceSetter : public NullFieldVisitor {
 public:
  ReferenceSetter(std::string_view name, Component* value) : name_(name), value_(value) {}
  void componentField(std::string_view name, Component*& ref, ComponentKind kind) override {
    if (name != name_) return;
    if (value_ && !kind.accepts(value_))
      throw std::logic_error("wrong component type for " + std::string(name));
    ref = value_;
    found = true;
  }
  bool found = false;

 private:
  std::string_view name_;
  Component* value_;
};

inline void setReference(Component& c, std::string_view field, Component* value) {
  ReferenceSetter setter(field, value);
  c.describe(setter);
  if (!setter.found)
    throw std::logic_error(std::string(c.typeName()) + " has no field " + std::string(field));
}

inline SceneObject& uiObject(SceneObject& parent, std::string name) {
  SceneObject& o = parent.addChild(std::move(name));
  o.addComponent<UiImage>().color = kUnpainted;
  return o;
}

// Bound the way the scene loader binds a button: to the operation of that name the target
// lists, so a press runs the component's real operation.
inline UiButton& button(SceneObject& o, Component& target, std::string operation) {
  auto& b = o.addComponent<UiButton>();
  b.target = &target;
  b.operation = std::move(operation);
  OperationList operations;
  target.describe(operations);
  const auto* call = operations.find(b.operation);
  if (!call) throw std::logic_error(std::string(target.typeName()) + " has no operation " + b.operation);
  b.bind(*call);
  return b;
}

inline void buildCamera(World& w) {
  SceneObject& cam = w.createObject("Main Camera");
  cam.setTag("MainCamera");
  cam.transform().setPosition(kCameraStart);
  cam.transform().setEulerAngles({10, 0, 0});
  cam.addComponent<Camera>();
  auto& chase = cam.addComponent<cameramovement>();
  cam.addChild(names::kCameraWind).addComponent<ParticleEffect>().looping = true;
  auto& nitro = cam.addChild("nitrowind").addComponent<ParticleEffect>();
  nitro.looping = true;
  setReference(chase, "wind1", &nitro);
}

inline void buildCar(World& w) {
  SceneObject& car = w.createObject(names::kMainCar);
  car.setTag(tags::kPlayer);
  car.addComponent<carselect>();
  for (int k = 0; k < carselect::kVariants; ++k) {
    SceneObject& variant = car.addChild("car" + std::to_string(k));
    variant.setActive(false);
    variant.addChild(names::kBody).addComponent<MeshRenderer>();
    variant.addChild(names::kEyeTarget).transform().setLocalPosition(aimPointOf(k));
  }
}

inline void buildHud(World& w) {
  SceneObject& hud = w.createObject("HUD");
  auto& ui = hud.addComponent<UIcheck>();
  SceneObject& start = uiObject(hud, "start");
  button(uiObject(start, "play"), ui, "startgame");
  button(uiObject(start, "gem100"), ui, "give100gem");
  SceneObject& setting = uiObject(hud, "setting");
  button(uiObject(setting, "sound"), ui, "sound");
  button(uiObject(setting, "haptic"), ui, "haptic");
  button(uiObject(setting, "gear"), ui, "setting1");
  setting.child(0)->setActive(false);
  setting.child(1)->setActive(false);
  ui.setting = &setting;
  ui.start = &start;
  ui.gem = &hud.addChild("gem").addComponent<UiText>();
  ui.levelnum = &hud.addChild("levelnum").addComponent<UiText>();
  ui.levelnum->text = "LEVEL ?";
  ui.store1 = &uiObject(hud, "store1");
  button(*ui.store1, ui, "store");
  SceneObject& meter = uiObject(hud, names::kProgression);
  uiObject(meter, "fill");
  meter.addChild("percent").addComponent<UiText>();
  ui.progression = &meter;
  ui.extrawheelui = &uiObject(hud, "extrawheel");
  button(*ui.extrawheelui, ui, "extrawheel");
  ui.rocketui = &uiObject(hud, "rocket");
  ui.barrelui = &uiObject(hud, "barrel");
  ui.mineui = &uiObject(hud, "mine");
  SceneObject& lose = uiObject(hud, names::kLoseScreen);
  lose.addChild("title").setActive(false);
  lose.addChild("retry").setActive(false);
  ui.lose = &button(lose, ui, "replay");
  ui.diamonds = &hud.addChild(names::kGems);
  SceneObject& shop = uiObject(hud, "shop");
  for (const char* name : {"title", "buy", "close", "gems"}) uiObject(shop, name);
  SceneObject& skins = shop.addChild("skins");
  SceneObject& selector = hud.addChild("skinselect");
  auto& select = selector.addComponent<activeselect>();
  for (const char* op : {"select1", "select2", "select3", "select4", "select6", "select7"})
    button(uiObject(skins, op), select, op);
  shop.setActive(false);
  ui.shop = &shop;
  ui.panel = &uiObject(hud, "panel");
}

inline void buildLevelScene(World& w) {
  buildCamera(w);
  buildCar(w);
  buildHud(w);
}

class LevelTest : public ::testing::Test {
 protected:
  LevelTest() {
    engine.setSceneProvider(&scenes);
    engine.setSettings(&store);
    engine.setAnalytics(&analytics);
    engine.setLogSink([this](std::string_view line) { log.emplace_back(line); });
  }

  // `count` copies of the level scene, build indices 0..count-1.
  void addLevels(int count, const CodeScenes::Builder& extra = {}) {
    for (int i = 0; i < count; ++i)
      scenes.add([extra](World& w) {
        buildLevelScene(w);
        if (extra) extra(w);
      });
  }
  // Opens scene `index` and runs its first frame (loaded, creation, frame hooks).
  void open(int index = 0) {
    engine.start(index);
    engine.runFrame();
  }

  SceneObject& at(std::string_view path) { return objectAt(engine, path); }
  template <class T>
  T& get(std::string_view path) {
    return componentAt<T>(engine, path);
  }
  UIcheck& ui() { return get<UIcheck>("HUD"); }
  cameramovement& chase() { return get<cameramovement>("Main Camera"); }
  Camera& camera() { return get<Camera>("Main Camera"); }
  activeselect& selector() { return get<activeselect>("HUD/skinselect"); }
  // Indices of the car variants now active.
  std::vector<int> shownVariants() {
    std::vector<int> shown;
    for (int k = 0; k < carselect::kVariants; ++k)
      if (at("MainCar/car" + std::to_string(k)).activeSelf()) shown.push_back(k);
    return shown;
  }

  MemorySettingsStore store;
  RecordingAnalytics analytics;
  std::vector<std::string> log;
  CodeScenes scenes;
  Engine engine;
};

}  // namespace axle::test
