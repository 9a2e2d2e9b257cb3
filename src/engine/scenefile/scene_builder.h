// Makes fresh objects from a SceneDecl in three passes: objects with their components and
// typed fields (FieldReader), then references by path (ReferenceResolver), then UI button
// bindings and the checks that need the whole tree (animator track targets).
#pragma once

#include <memory>
#include <vector>

#include "engine/scenefile/field_reader.h"
#include "engine/scenefile/scene_decl.h"
#include "platform/scene_object.h"

namespace axle {

class Animator;
class UiButton;

class SceneBuilder {
 public:
  explicit SceneBuilder(const SceneDecl& decl) : decl_(decl) {}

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
  void addComponent(SceneObject& object, const ComponentDecl& decl);
  void resolveReferences(const std::vector<std::unique_ptr<SceneObject>>& roots);
  void bindButtons() const;
  void checkAnimators() const;

  const SceneDecl& decl_;
  std::vector<SceneObject*> objects_;     // by ObjectDecl::id
  std::vector<const ObjectDecl*> decls_;  // by ObjectDecl::id
  FieldReader::Scratch fieldScratch_;
  std::vector<Made<Component>> withReferences_;
  std::vector<Made<UiButton>> buttons_;
  std::vector<Made<Animator>> animators_;
};

}  // namespace axle
