/*
 * Reaches a component's registered fields by name, without needing its class. The component's
 * describe hands its fields to a visitor as a name and a reference; the setter visitor overwrites
 * a matching slot through that reference, while the finder only notes that the name turned up.
 * Both report through their found flag, which becomes the functions' result.
 */
#include "world/part_fields.h"

#include <algorithm>

#include "platform/null_field_visitor.h"
#include "platform/scene_object.h"

namespace axle {

namespace {

// Overrides only the overload for its own T, so a field of the same name but another type leaves
// found false.
template <class T>
class FieldSetter : public NullFieldVisitor {
 public:
  FieldSetter(std::string_view name, T value) : name_(name), value_(value) {}
  using NullFieldVisitor::field;
  void field(std::string_view name, T& slot) override {
    // After the first match, later fields of the same name are left alone.
    if (found || name != name_) return;
    slot = value_;
    found = true;
  }
  bool found = false;

 private:
  std::string_view name_;
  T value_;
};

class FieldFinder : public NullFieldVisitor {
 public:
  explicit FieldFinder(std::string_view name) : name_(name) {}
  using NullFieldVisitor::field;
  void field(std::string_view name, bool&) override { note(name); }
  void field(std::string_view name, int&) override { note(name); }
  void field(std::string_view name, float&) override { note(name); }
  void field(std::string_view name, SceneObject*&) override { note(name); }
  bool found = false;

 private:
  // Keeps an earlier hit, which the fields described after it would otherwise reset.
  void note(std::string_view name) { found = found || name == name_; }
  std::string_view name_;
};

template <class T>
bool set(Component* c, std::string_view name, T value) {
  // Lets callers pass the result of componentOfType on without testing it.
  if (!c) return false;
  FieldSetter<T> setter(name, value);
  c->describe(setter);
  return setter.found;
}

}  // namespace

Component* componentOfType(const SceneObject* o, std::string_view type) {
  if (!o) return nullptr;
  for (const auto& c : o->components())
    if (c->typeName() == type) return c.get();
  return nullptr;
}

bool setPartField(Component* c, std::string_view name, bool value) { return set(c, name, value); }
bool setPartField(Component* c, std::string_view name, int value) { return set(c, name, value); }
bool setPartField(Component* c, std::string_view name, float value) { return set(c, name, value); }
bool setPartField(Component* c, std::string_view name, SceneObject* value) { return set(c, name, value); }

bool hasPartField(Component& c, std::string_view name) {
  FieldFinder finder(name);
  c.describe(finder);
  return finder.found;
}

void enablePartsBelow(const SceneObject& root, std::initializer_list<std::string_view> types,
                      std::vector<Component*>& scratch) {
  // Drops what an earlier user left in the shared buffer; clearing a vector keeps its capacity.
  scratch.clear();
  root.getComponentsInChildren(scratch, true);
  for (Component* c : scratch)
    if (std::find(types.begin(), types.end(), c->typeName()) != types.end()) c->setEnabled(true);
}

}  // namespace axle
