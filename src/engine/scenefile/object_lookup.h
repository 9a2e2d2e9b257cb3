// Finds what a reference path names in a scene being built: "A/b/c" from a scene root (by
// the names the objects finally have), "~" or "~/b/c" from the root of the prefab instance
// the path was written in (by the names that prefab gave them), and for component
// references an optional "#Type" after the path.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/scenefile/scene_decl.h"
#include "engine/scenefile/scene_fault.h"
#include "platform/fields.h"
#include "platform/scene_object.h"

namespace axle {

class ObjectLookup {
 public:
  // `objects` and `decls` by ObjectDecl::id.
  ObjectLookup(const std::vector<std::unique_ptr<SceneObject>>& roots,
               const std::vector<SceneObject*>& objects, const std::vector<const ObjectDecl*>& decls,
               const std::vector<InstanceDecl>& instances)
      : roots_(roots), objects_(objects), decls_(decls), instances_(instances) {}

  // Throws a SceneFault (at `at`) for a malformed or dangling path.
  SceneObject& object(std::string_view path, int scope, const Origin& at) const;
  // The first component of `kind` on the object, or the first of type "#Type" (which must be
  // of `kind`).
  Component& component(std::string_view ref, ComponentKind kind, int scope, const Origin& at) const;

 private:
  SceneObject* inInstance(std::string_view path, int scope, const Origin& at) const;
  SceneObject* inScene(std::string_view path) const;

  const std::vector<std::unique_ptr<SceneObject>>& roots_;
  const std::vector<SceneObject*>& objects_;
  const std::vector<const ObjectDecl*>& decls_;
  const std::vector<InstanceDecl>& instances_;
};

}  // namespace axle
