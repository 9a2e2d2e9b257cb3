// Prefab instances built for one scene of a full check, kept for the next scene's build. Fifty
// level scenes each hold the same car, HUD and cameras, nearly object for object; building them
// fifty times is most of the check. A kept instance stands in for a new one when its
// declaration is the same one (names, poses, components, fields, the instances inside) but for
// the root's position and scale and plain field values, which are set again on the kept objects; what a
// fresh build would make of it is then exactly what is kept. An instance is kept only when
// every reference inside it is a "~" path of an instance inside it, so the objects it points
// to come along. Only the check builds with it: a scene a player loads is always built afresh.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/scenefile/field_reader.h"
#include "engine/scenefile/scene_decl.h"
#include "platform/scene_object.h"

namespace axle {

class World;

class BuiltInstances {
 public:
  // Prefab instances of fewer objects are built afresh: comparing would cost about as much.
  static constexpr int kWorthKeeping = 8;

  // Whether instance `instance` of `scene` (rooted at `root`) is one the builder offers to keep.
  static bool worthKeeping(const SceneDecl& scene, int instance);

  // A kept build of `root` (instance `instance` of `scene`) with the root's pose and changed
  // field values set from `root`, or nullptr when none is kept that stands for it. Its objects
  // match `root`'s declarations child for child.
  std::unique_ptr<SceneObject> take(const SceneDecl& scene, int instance, const ObjectDecl& root,
                                    FieldReader::Scratch& scratch);

  // The builder made `object` afresh for `root` (instance `instance` of `scene`); it is kept
  // after the scene's check unless a reference leaves it. (What take() gave is kept anyway.)
  void built(const SceneDecl& scene, int instance, const ObjectDecl& root, SceneObject& object);
  // After a scene's check: takes every instance built for it out of `scene`'s tree for the next
  // build, and drops what was kept before and not used.
  void keep(World& scene);
  // Drops everything, kept and built: after a build that failed, whose objects are gone.
  void clear();

 private:
  // Per component of a kept subtree (depth first, in order): the names of its reference fields
  // that the declaration sets. A changed value of one of them is not set again, so it is not
  // taken.
  using ReferenceNames = std::vector<std::vector<std::string_view>>;

  struct Kept {
    const SceneDecl* scene = nullptr;  // the scene whose declaration `root` belongs to
    int instance = 0;
    const ObjectDecl* root = nullptr;
    SceneObject* object = nullptr;  // owned by `owned` once kept, by a scene's tree before
    std::unique_ptr<SceneObject> owned;
    std::shared_ptr<const ReferenceNames> references;  // null: not yet looked at
  };

  // A component of a kept subtree whose field values are set again from a new declaration.
  struct Patch {
    Component* component;
    const ComponentDecl* decl;
  };
  // Whether `kept` stands for `root`; fills patches_ with what must be set again.
  bool matches(const Kept& kept, const SceneDecl& scene, int instance, const ObjectDecl& root);
  bool sameObject(const ObjectDecl& now, const ObjectDecl& was, const SceneObject& object, int nowFirst,
                  int wasFirst, std::size_t& component, const ReferenceNames& references);
  // The reference names of `kept`'s subtree, or null when a reference may leave it.
  static std::shared_ptr<const ReferenceNames> lookAtReferences(const Kept& kept);

  std::vector<Kept> kept_;      // from the last scene checked
  std::vector<Kept> built_;     // for the scene being checked
  std::vector<Patch> patches_;  // scratch of matches()
};

}  // namespace axle
