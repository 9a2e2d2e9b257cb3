// A FieldVisitor that ignores everything; visitors that care about a few kinds of entry
// (references, operations) start from it.
#pragma once

#include "platform/fields.h"

namespace axle {

// Gives every pure virtual of FieldVisitor an empty body, so a subclass overrides just the kinds
// it needs. The using-declaration keeps the base's template overloads visible, which the overrides
// here would otherwise hide.
class NullFieldVisitor : public FieldVisitor {
 public:
  using FieldVisitor::field;
  void field(std::string_view, bool&) override {}
  void field(std::string_view, int&) override {}
  void field(std::string_view, float&) override {}
  void field(std::string_view, std::string&) override {}
  void field(std::string_view, Vec2&) override {}
  void field(std::string_view, Vec3&) override {}
  void field(std::string_view, Color&) override {}
  void field(std::string_view, Material&) override {}
  void field(std::string_view, std::vector<float>&) override {}
  void field(std::string_view, std::vector<Vec3>&) override {}
  void field(std::string_view, std::vector<Material>&) override {}
  void field(std::string_view, SceneObject*&) override {}
  void field(std::string_view, std::vector<SceneObject*>&) override {}
  void componentField(std::string_view, Component*&, ComponentKind) override {}
  // The base's typed list overload refills its vector from this list, so leaving it untouched puts
  // the same pointers back.
  void componentList(std::string_view, std::vector<Component*>&, ComponentKind) override {}
};

}  // namespace axle
