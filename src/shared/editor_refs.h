// Reads a component's reference fields through its describe(), by field name, so that a
// layout rule can check editor values a component keeps private.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/component.h"
#include "platform/null_field_visitor.h"

namespace axle {

class EditorRefs : public NullFieldVisitor {
 public:
  explicit EditorRefs(Component& c) { c.describe(*this); }

  void field(std::string_view name, SceneObject*& ref) override { objects_[std::string(name)] = ref; }
  void componentField(std::string_view name, Component*& ref, ComponentKind) override {
    components_[std::string(name)] = ref;
  }
  using NullFieldVisitor::field;

  // The object reference named `name`, nullptr when unset or not such a field.
  SceneObject* object(std::string_view name) const { return find(objects_, name); }
  // The component reference named `name`, nullptr when unset, not such a field or not a T.
  template <class T>
  T* component(std::string_view name) const {
    return dynamic_cast<T*>(find(components_, name));
  }

 private:
  template <class P>
  static P* find(const std::map<std::string, P*, std::less<>>& refs, std::string_view name) {
    auto it = refs.find(name);
    return it == refs.end() ? nullptr : it->second;
  }
  std::map<std::string, SceneObject*, std::less<>> objects_;
  std::map<std::string, Component*, std::less<>> components_;
};

}  // namespace axle
