// The second pass of a build: sets a component's reference fields from the paths in its
// ComponentSpec, once every object of the scene exists.
#pragma once

#include "platform/null_field_visitor.h"
#include "engine/scenefile/object_lookup.h"
#include "engine/scenefile/scene_spec.h"

namespace axle {

class ReferenceResolver final : public NullFieldVisitor {
 public:
  ReferenceResolver(const ComponentSpec& spec, const ObjectLookup& lookup) : spec_(spec), lookup_(lookup) {}

  using NullFieldVisitor::field;
  void field(std::string_view name, SceneObject*& ref) override;
  void field(std::string_view name, std::vector<SceneObject*>& refs) override;
  void componentField(std::string_view name, Component*& ref, ComponentKind kind) override;
  void componentList(std::string_view name, std::vector<Component*>& refs, ComponentKind kind) override;

 private:
  const ComponentSpec& spec_;
  const ObjectLookup& lookup_;
};

}  // namespace axle
