// Makes fresh objects from a SceneDecl in three passes: objects with their components and
// typed fields (FieldReader), then references by path (ReferenceResolver), then UI button
// bindings and the checks that need the whole tree (animator track targets).
#pragma once

#include <memory>
#include <vector>

#include "engine/scenefile/built_instances.h"
#include "engine/scenefile/field_reader.h"
#include "engine/scenefile/scene_decl.h"
#include "platform/scene_object.h"

namespace axle {

class Animator;
class UiButton;

class SceneBuilder {
 public:
  // With `kept`, prefab instances kept from the scene built before stand in for new ones where
  // they may (the full check's builds), and what is built is offered to it.
  explicit SceneBuilder(const SceneDecl& decl, BuiltInstances* kept = nullptr) : decl_(decl), kept_(kept) {}

  // The scene's roots, in file order. Throws a SceneFault at the first fault; nothing built
  // so far escapes.
  std::vector<std::unique_ptr<SceneObject>> build();

 private:
  template <class T>
  struct Made {
    T* component;
    const ComponentDecl* decl;
  };

  std::unique_ptr<SceneObject> make(const ObjectDecl& decl);
  std::unique_ptr<SceneObject> makeFresh(const ObjectDecl& decl);
  // The instance rooted at object `id` that may be kept, or kNoInstance.
  int keepable(int id) const;
  // Notes the objects of a kept subtree by their declarations' ids.
  void place(const ObjectDecl& decl, SceneObject& object);
  void addComponent(SceneObject& object, const ComponentDecl& decl);
  void resolveReferences(const std::vector<std::unique_ptr<SceneObject>>& roots);
  void bindButtons() const;
  void checkAnimators() const;

  const SceneDecl& decl_;
  BuiltInstances* kept_;
  std::vector<int> keptAt_;            // by ObjectDecl::id: the outermost instance worth keeping rooted there
  bool keeping_ = false;               // building an instance to keep: none inside it is offered
  std::vector<SceneObject*> objects_;  // by ObjectDecl::id
  std::vector<const ObjectDecl*> decls_;  // by ObjectDecl::id
  FieldReader::Scratch fieldScratch_;
  std::vector<Made<Component>> withReferences_;
  std::vector<Made<UiButton>> buttons_;
  std::vector<Made<Animator>> animators_;
};

}  // namespace axle
