// A scene as parsed data: the object tree of a scene file with its prefabs expanded and their
// overrides applied, but no objects made. SceneLibrary keeps one per scene and SceneBuilder
// makes fresh objects from it on every build. Field values point into the cached documents.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scenefile/scene_fault.h"
#include "platform/component_catalog.h"
#include "platform/math.h"

namespace axle {

// "~" in a reference means the root of this prefab instance; kNoInstance outside prefabs.
inline constexpr int kNoInstance = -1;

// The objects of one prefab instance by their path from its root ("" is the root), as the
// prefab's own file names them: taken before the includer's overrides, so an override that
// renames an object does not break the prefab's "~/" references, and without the children an
// includer appends. An instance's objects are those with ids from `root` to `root + count`
// (the ids its expansion gave out); a path is looked up in the tree among them, each step the
// first child of that name, as SceneObject::findChild would find it. Only when an override
// renames objects inside an instance are its paths listed first, under the names they had
// (ids counted from `root`, so every copy of the expansion can share the list).
using InstancePaths = std::map<std::string, int, std::less<>>;

struct InstanceDecl {
  int root = 0;                                // the id of the instance's root object
  int count = 0;                               // objects of the instance, its root included
  std::shared_ptr<const InstancePaths> paths;  // null: look paths up in the tree
  const SourceFile* file = nullptr;            // the prefab it expands
};

// Names, types and tags are views of the strings in the cached documents, as the values are.
struct FieldDecl {
  std::string_view name;
  const nlohmann::json* value = nullptr;
  Origin origin;
  int scope = kNoInstance;  // the prefab instance whose file the value was written in
};

struct ComponentDecl {
  std::string_view type;
  ComponentCatalog::Factory make = nullptr;
  bool enabled = true;
  Origin origin;
  std::vector<FieldDecl> fields;

  const FieldDecl* find(std::string_view name) const {
    for (const auto& f : fields)
      if (f.name == name) return &f;
    return nullptr;
  }
};

struct ObjectDecl {
  std::string_view name;
  std::string_view tag = "Untagged";
  bool active = true;
  Vec3 position{};
  Vec3 rotation{};  // Euler degrees
  Vec3 scale = Vec3::one();
  std::vector<ComponentDecl> components;
  std::vector<ObjectDecl> children;
  int id = 0;  // index among the scene's objects
  // False only while this object and everything below it are as in the kept prefab expansion
  // it was copied from (or was kept as): two such copies of one expansion are alike.
  bool edited = true;
};

struct SceneDecl {
  std::vector<ObjectDecl> roots;
  int objectCount = 0;
  std::vector<InstanceDecl> instances;  // by instance number (FieldDecl::scope)
};

}  // namespace axle
