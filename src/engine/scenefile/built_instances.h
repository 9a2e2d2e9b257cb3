// Prefab instances built for one scene of a full check, kept for the next scene's build. Fifty
// level scenes each hold the same car, HUD and cameras, nearly object for object; building them
// fifty times is most of the check. A kept instance stands in for a new one when its
// declaration is the same one (names, poses, components, fields, the instances inside) but for
// the root's position and scale and plain field values, which are set again on the kept
// objects: what a fresh build would make of it is then exactly what is kept. A reference that
// is a "~" path of an instance inside it finds the same object in every copy; a component with
// any other reference has all of its references looked up again in the new scene. Only the
// check builds with it: a scene a player loads is always built afresh.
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

  // Whether instance `instance` of `scene` is one the builder offers to keep.
  static bool worthKeeping(const SceneDecl& scene, int instance);

  // A kept build of `root` (instance `instance` of `scene`) with the root's pose and changed
  // field values set from `root`, or nullptr when none is kept that stands for it. Its objects
  // match `root`'s declarations child for child.
  std::unique_ptr<SceneObject> take(const SceneDecl& scene, int instance, const ObjectDecl& root,
                                    FieldReader::Scratch& scratch);
  // Where in what take() gave last a component's references must be looked up again in the
  // new scene, as a fresh build does (and its button bound again): the object's id counted
  // from the root's, and the component's place on it.
  struct Place {
    int object;
    std::size_t component;
  };
  const std::vector<Place>& resolveAgain() const { return *again_; }

  // The builder made `object` afresh for `root` (instance `instance` of `scene`): it is kept
  // after the scene's check, as what take() gave is.
  void built(const SceneDecl& scene, int instance, const ObjectDecl& root, SceneObject& object);
  // After a scene's check: takes every instance built for it out of `scene`'s tree for the next
  // build, and drops what was kept before and not used.
  void keep(World& scene);
  // Drops everything, kept and built: after a build that failed, whose objects are gone.
  void clear();

 private:
  // Per component of a kept subtree: the names of the reference fields its declaration sets (a
  // changed value of one of them is not set again, so the subtree is not taken), and whether
  // one of them may lead out of the subtree, so that they are all looked up again.
  struct ComponentReferences {
    std::vector<std::string_view> names;
    bool again = false;
  };
  struct References {
    std::vector<std::size_t> first;  // by object id counted from the root's: its first component below
    std::vector<ComponentReferences> components;
    std::vector<Place> again;
  };

  struct Kept {
    const SceneDecl* scene = nullptr;  // the scene whose declaration `root` belongs to
    int instance = 0;
    int instances = 0;  // from `instance` on, those inside the subtree
    const ObjectDecl* root = nullptr;
    SceneObject* object = nullptr;  // owned by `owned` once kept, by a scene's tree before
    std::unique_ptr<SceneObject> owned;
    std::shared_ptr<const References> references;  // null: not yet looked at
  };

  // A component of a kept subtree whose field values are set again from a new declaration.
  struct Patch {
    Component* component;
    const ComponentDecl* decl;
  };
  // Whether `kept` stands for `root`; fills patches_ with what must be set again.
  bool matches(const Kept& kept, const SceneDecl& scene, int instance, int instances, const ObjectDecl& root);
  struct Walk {
    int nowRoot, wasRoot;    // the roots' ids
    int nowFirst, wasFirst;  // the roots' instance numbers
    const References& references;
  };
  bool sameObject(const ObjectDecl& now, const ObjectDecl& was, const SceneObject& object, const Walk& walk);
  static std::shared_ptr<const References> lookAtReferences(const Kept& kept);

  std::vector<Kept> kept_;                     // from the last scene checked
  std::vector<Kept> built_;                    // for the scene being checked
  std::vector<Patch> patches_;                 // of the last match
  const std::vector<Place>* again_ = nullptr;  // of the last taken
};

}  // namespace axle
