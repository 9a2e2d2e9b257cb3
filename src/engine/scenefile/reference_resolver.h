// The second pass of a build: sets a component's reference fields from the paths in its
// ComponentDecl, once every object of the scene exists.
#pragma once

#include "engine/scenefile/object_lookup.h"
#include "engine/scenefile/scene_decl.h"
#include "platform/null_field_visitor.h"

namespace axle {

class ReferenceResolver final : public NullFieldVisitor {
 public:
  ReferenceResolver(const ComponentDecl& decl, const ObjectLookup& lookup) : decl_(decl), lookup_(lookup) {}

  using NullFieldVisitor::field;
  void field(std::string_view name, SceneObject*& ref) override;
  void field(std::string_view name, std::vector<SceneObject*>& refs) override;
  void componentField(std::string_view name, Component*& ref, ComponentKind kind) override;
  void componentList(std::string_view name, std::vector<Component*>& refs, ComponentKind kind) override;

 private:
  const ComponentDecl& decl_;
  const ObjectLookup& lookup_;
};

}  // namespace axle
