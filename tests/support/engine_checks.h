// Checks, look-ups and reference setters shared by the unit tests that run scenes built in code:
//
//   CodeSceneRig rig([](World& w) { w.createObject("car"); });
//   expectNear(rig.at("car").transform().position(), Vec3::zero());
//   auto& flags = componentAt<cameramovement>(rig.engine, "Main Camera");
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "engine/engine.h"
#include "platform/component.h"
#include "platform/null_field_visitor.h"
#include "platform/scene_object.h"
#include "platform/world.h"
#include "support/code_scenes.h"

namespace axle::test {

inline void expectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Path look-ups into an engine's world that fail loudly.
inline SceneObject& objectAt(Engine& engine, std::string_view path) {
  SceneObject* o = engine.world().findPath(path);
  if (!o) throw std::runtime_error("no object at " + std::string(path));
  return *o;
}
template <class T>
T& componentAt(Engine& engine, std::string_view path) {
  T* c = objectAt(engine, path).getComponent<T>();
  if (!c) throw std::runtime_error(std::string(path) + " has no " + std::string(T::kType));
  return *c;
}

// Sets an object-reference editor field by name, as the scene loader would.
class ObjectReferenceSetter : public NullFieldVisitor {
 public:
  ObjectReferenceSetter(std::string_view name, SceneObject* value) : name_(name), value_(value) {}
  void field(std::string_view name, SceneObject*& ref) override {
    if (name != name_) return;
    ref = value_;
    found = true;
  }
  using NullFieldVisitor::field;
  bool found = false;

 private:
  std::string_view name_;
  SceneObject* value_;
};

inline void setObjectReference(Component& c, std::string_view field, SceneObject* value) {
  ObjectReferenceSetter setter(field, value);
  c.describe(setter);
  if (!setter.found)
    throw std::logic_error(std::string(c.typeName()) + " has no field " + std::string(field));
}

// One scene built in code on its own engine, opened and run for its first frame.
struct CodeSceneRig {
  explicit CodeSceneRig(CodeScenes::Builder build, EngineOptions options = {}) : engine(options) {
    scenes.add(std::move(build));
    engine.setSceneProvider(&scenes);
    engine.start(0);
    engine.runFrame();
  }
  SceneObject& at(std::string_view path) { return objectAt(engine, path); }
  // Frames until `done` holds, at most `limit`; returns how many ran.
  int runUntil(const std::function<bool()>& done, int limit = 600) {
    int n = 0;
    while (!done() && n < limit) {
      engine.runFrame();
      ++n;
    }
    return n;
  }

  CodeScenes scenes;
  Engine engine;
};

}  // namespace axle::test
