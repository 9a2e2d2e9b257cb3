// Editor fields and button operations of a component. A component lists them once in
// describe(); the engine uses the same list to set fields from scene files (with type checks),
// to resolve references by path, to bind UI buttons to operations and to write state dumps.
//
//   void describe(FieldVisitor& v) override {
//     v.field("speed", speed);
//     v.field("rw", rw);               // SceneObject* or T* (a component) reference
//     v.operation("startgame", this, &UIcheck::startgame);
//   }
#pragma once

#include <concepts>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/material.h"
#include "platform/math.h"

namespace axle {

class SceneObject;
struct AnimState;  // platform/animator.h includes this header

// Which component types a reference field accepts.
struct ComponentKind {
  std::string_view name;
  bool (*accepts)(const Component*);
};

template <class T>
ComponentKind componentKind() {
  return {T::kType, [](const Component* c) { return componentAs<T>(c) != nullptr; }};
}

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;

  virtual void field(std::string_view name, bool& value) = 0;
  virtual void field(std::string_view name, int& value) = 0;
  virtual void field(std::string_view name, float& value) = 0;
  virtual void field(std::string_view name, std::string& value) = 0;
  virtual void field(std::string_view name, Vec2& value) = 0;
  virtual void field(std::string_view name, Vec3& value) = 0;
  virtual void field(std::string_view name, Color& value) = 0;
  virtual void field(std::string_view name, Material& value) = 0;
  virtual void field(std::string_view name, std::vector<float>& value) = 0;
  virtual void field(std::string_view name, std::vector<Vec3>& value) = 0;
  virtual void field(std::string_view name, std::vector<Material>& value) = 0;
  virtual void field(std::string_view name, SceneObject*& ref) = 0;
  virtual void field(std::string_view name, std::vector<SceneObject*>& refs) = 0;
  virtual void componentField(std::string_view name, Component*& ref, ComponentKind kind) = 0;
  virtual void componentList(std::string_view name, std::vector<Component*>& refs, ComponentKind kind) = 0;
  // An Animator's clips. Only the scene loader and the state dump read or write them.
  virtual void field(std::string_view, std::vector<AnimState>&) {}
  // An operation a UI button may call. Visitors that do not bind buttons ignore it.
  virtual void operation(std::string_view, std::function<void()>) {}

  template <std::derived_from<Component> T>
  void field(std::string_view name, T*& ref) {
    Component* c = ref;
    componentField(name, c, componentKind<T>());
    ref = static_cast<T*>(c);
  }
  template <std::derived_from<Component> T>
  void field(std::string_view name, std::vector<T*>& refs) {
    std::vector<Component*> list(refs.begin(), refs.end());
    componentList(name, list, componentKind<T>());
    refs.clear();
    for (Component* c : list) refs.push_back(static_cast<T*>(c));
  }
  template <class T>
  void operation(std::string_view name, T* self, void (T::*op)()) {
    operation(name, std::function<void()>([self, op] { (self->*op)(); }));
  }
};

}  // namespace axle
