// Makes fresh objects from a SceneSpec in three passes: objects with their components and
// typed fields (FieldReader), then references by path (ReferenceResolver), then UI button
// bindings and the checks that need the whole tree (animator track targets).
#pragma once

#include <memory>
#include <vector>

#include "engine/scenefile/scene_spec.h"
#include "platform/scene_object.h"

namespace axle {

class Animator;
class UiButton;

class SceneBuilder {
 public:
  explicit SceneBuilder(const SceneSpec& spec) : spec_(spec) {}

  // The scene's roots, in file order. Throws a SceneFault at the first fault; nothing built
  // so far escapes.
  std::vector<std::unique_ptr<SceneObject>> build();

 private:
  template <class T>
  struct Made {
    T* component;
    const ComponentSpec* spec;
  };

  std::unique_ptr<SceneObject> make(const ObjectSpec& spec);
  void addComponent(SceneObject& object, const ComponentSpec& spec);
  void resolveReferences(const std::vector<std::unique_ptr<SceneObject>>& roots);
  void bindButtons() const;
  void checkAnimators() const;

  const SceneSpec& spec_;
  std::vector<SceneObject*> objects_;  // by ObjectSpec::id
  std::vector<Made<Component>> withReferences_;
  std::vector<Made<UiButton>> buttons_;
  std::vector<Made<Animator>> animators_;
};

}  // namespace axle
