// Scenes built in code for tests: each build index is a function that fills the world.
//
//   CodeScenes scenes;
//   scenes.add([](World& w) { auto& o = w.createObject("car"); o.addComponent<Spy>(); });
//   Engine engine;
//   engine.setSceneProvider(&scenes);
//   engine.start(0);
//   engine.runFrames(3);
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene_provider.h"
#include "platform/world.h"

namespace axle::test {

class CodeScenes : public SceneProvider {
 public:
  using Builder = std::function<void(World&)>;
  int add(Builder builder) {
    builders_.push_back(std::move(builder));
    return static_cast<int>(builders_.size()) - 1;
  }
  int sceneCount() const override { return static_cast<int>(builders_.size()); }
  bool build(int index, World& world, std::string&) override {
    builders_[static_cast<std::size_t>(index)](world);
    return true;
  }

 private:
  std::vector<Builder> builders_;
};

}  // namespace axle::test
