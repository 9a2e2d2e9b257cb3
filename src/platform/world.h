// The objects the game can reach: the roots kept across scene loads (in the order they were
// kept), then the loaded scene's roots in file order. "Scene order" is depth first over these
// roots, each object's children in file order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component_index.h"
#include "platform/scene_object.h"

namespace axle {

class Runtime;

// The engine listens to changes it must react to at once.
class WorldListener {
 public:
  virtual ~WorldListener() = default;
  // `object`'s activeInHierarchy changed to `active` (its subtree followed).
  virtual void activationChanged(SceneObject& object, bool active) = 0;
  // Components or objects were added, removed or moved.
  virtual void structureChanged() = 0;
  // `component` started a routine while it had none.
  virtual void routinesStarted(Component& component) = 0;
  // `component` was switched from disabled to enabled.
  virtual void componentEnabled(Component& component) = 0;
  // An object of the world was asked to be destroyed (or joined it so marked).
  virtual void destroyRequested() = 0;
};

class World {
 public:
  explicit World(Runtime* runtime = nullptr) : runtime_(runtime) {}
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Runtime& runtime() const { return *runtime_; }
  bool hasRuntime() const { return runtime_ != nullptr; }
  void setRuntime(EngineKey, Runtime* runtime) { runtime_ = runtime; }
  void setListener(EngineKey, WorldListener* listener) { listener_ = listener; }

  SceneObject& addRoot(std::unique_ptr<SceneObject> object);
  // An object of this world that left its parent becomes the last root.
  void moveToRoots(EngineKey, std::unique_ptr<SceneObject> object);
  // A new empty object, under `parent` or as a root.
  SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
  const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
  std::unique_ptr<SceneObject> releaseRoot(EngineKey, SceneObject& root);
  // Removes and returns every root not kept across loads, keeping the others in order.
  std::vector<std::unique_ptr<SceneObject>> takeUnkeptRoots(EngineKey);

  // Active objects only, first in scene order.
  SceneObject* find(std::string_view name) const;
  SceneObject* findWithTag(std::string_view tag) const;
  void findAllWithTag(std::string_view tag, std::vector<SceneObject*>& out) const;
  // Any activity: names from a root joined with "/".
  SceneObject* findPath(std::string_view path) const;

  // Depth-first visit of every object in scene order (inactive ones included).
  template <class F>
  void forEachObject(F&& visit) const {
    if (index_) {
      for (SceneObject* o : index_->objects()) visit(*o);
      return;
    }
    for (const auto& r : roots_) visitTree(*r, visit);
  }

  // An index of the components that scans may answer from while it is pinned (nullptr:
  // none); the one who pins it keeps the tree unchanged until it unpins it.
  void pinIndex(const ComponentIndex* index) { index_ = index; }
  const ComponentIndex* pinnedIndex() const { return index_; }

  void notifyActivation(EngineKey, SceneObject& object, bool active) {
    if (listener_) listener_->activationChanged(object, active);
  }
  void notifyEnabled(EngineKey, Component& component) {
    if (listener_) listener_->componentEnabled(component);
  }
  void notifyDestroy(EngineKey) {
    if (listener_) listener_->destroyRequested();
  }
  void notifyRoutines(EngineKey, Component& component) {
    if (listener_) listener_->routinesStarted(component);
  }
  void notifyStructure(EngineKey) {
    structureVersion_ = nextStructureVersion();
    if (listener_) listener_->structureChanged();
  }
  // Grows whenever objects or components are added, moved or taken out; lets a component keep
  // resolved pointers to objects until the tree changes. Numbered across the thread's worlds,
  // so a version seen in one world never names a tree of another.
  std::uint64_t structureVersion() const { return structureVersion_; }
  void objectsRemoved(EngineKey) { structureVersion_ = nextStructureVersion(); }

  // Physics watches the transforms above static colliders: a watch numbers them (Transform::
  // watch), and each one's first change since it was listed or read goes into
  // watchedChanges(). Starting a watch empties the list unread (it may name freed transforms
  // after a tree change) and leaves every earlier watch's transforms silent.
  std::uint64_t startWatch() {
    watchedChanges_.clear();
    watchNumber_ = nextWatchNumber();
    return watchNumber_;
  }
  std::uint64_t watchNumber() const { return watchNumber_; }
  std::vector<const Transform*>& watchedChanges() { return watchedChanges_; }

 private:
  template <class F>
  static void visitTree(SceneObject& o, F& visit) {
    visit(o);
    for (std::size_t i = 0; i < o.childCount(); ++i) visitTree(*o.child(i), visit);
  }

  Runtime* runtime_ = nullptr;
  WorldListener* listener_ = nullptr;
  static std::uint64_t nextStructureVersion();
  static std::uint64_t nextWatchNumber();

  const ComponentIndex* index_ = nullptr;
  std::uint64_t watchNumber_ = 0;
  std::vector<const Transform*> watchedChanges_;
  std::uint64_t structureVersion_ = nextStructureVersion();
  std::vector<std::unique_ptr<SceneObject>> roots_;
};

}  // namespace axle
