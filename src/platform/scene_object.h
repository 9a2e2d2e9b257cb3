// A node of the scene tree: name, tag, own active flag, transform, components and children.
// Objects belong to a World (the loaded scene plus the objects kept across loads). Activation
// takes effect at once; destruction is requested here and carried out by the engine at the end
// of the frame, so pointers held during a frame stay valid until then.
#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/transform.h"

namespace axle {

class World;

class SceneObject {
 public:
  explicit SceneObject(std::string name = "Object", std::string tag = "Untagged");
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }

  // The object's own flag, and whether it and every ancestor are active.
  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);
  // Grows whenever the activeInHierarchy of an object on this thread changes (one thread owns
  // a world and its objects); physics compares it with what it saw last.
  static std::uint64_t activityChanges() { return activityChanges_; }
  // Moves to another parent on this thread so far, and the number of this object's last move
  // (0: never moved), so a cache of a parent chain can tell whether the chain is still the same.
  static std::uint64_t moves() { return moves_; }
  // Objects put into a world and components added to objects in one, on this thread so far:
  // while it stands still, a tree change was only objects changing parents (or destruction,
  // which the engine reports on its own).
  static std::uint64_t additions() { return additions_; }
  std::uint64_t movedAt() const { return movedAt_; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  SceneObject* parent() const { return parent_; }
  SceneObject& root();
  // Children in file order, inactive ones included.
  std::size_t childCount() const { return children_.size(); }
  // Inline: every scene walk asks it for every object.
  SceneObject* child(std::size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
  }
  // Direct child by name, active or not; a path "a/b" walks down several levels.
  SceneObject* findChild(std::string_view path) const;
  // Moves this object under `parent` (nullptr: to the world's roots), appended as the last
  // child. With keepWorldPose the world position, rotation and scale stay as they were.
  void setParent(SceneObject* parent, bool keepWorldPose = true);
  // Room for `count` children without growing (for parts that are moved here during play).
  void reserveChildren(std::size_t count) { children_.reserve(count); }
  // Appends a new child keeping its local pose (builders and the scene loader use this).
  SceneObject& addChild(std::unique_ptr<SceneObject> child);
  SceneObject& addChild(std::string name, std::string tag = "Untagged");
  // Path of names from the root joined with "/".
  std::string path() const;

  Component& addComponent(std::unique_ptr<Component> component);
  template <std::derived_from<Component> T, class... Args>
  T& addComponent(Args&&... args) {
    return static_cast<T&>(addComponent(std::make_unique<T>(std::forward<Args>(args)...)));
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // First component of type T on this object, enabled or not.
  template <class T>
  T* getComponent() const {
    for (const auto& c : components_)
      if (auto* t = componentAs<T>(c.get())) return t;
    return nullptr;
  }
  // First T on this object or its ancestors, skipping inactive objects unless asked.
  template <class T>
  T* getComponentInParent(bool includeInactive = false) const {
    for (const SceneObject* o = this; o; o = o->parent_)
      if (includeInactive || o->activeInHierarchy())
        if (T* t = o->getComponent<T>()) return t;
    return nullptr;
  }
  // First T on this object or its descendants, depth first in file order, skipping inactive
  // objects unless asked.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (const auto& c : children_)
      if (T* t = c->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (const auto& c : components_)
      if (auto* t = componentAs<T>(c.get())) out.push_back(t);
    for (const auto& c : children_) c->getComponentsInChildren(out, includeInactive);
  }

  // Asks for this object (and its children) to be destroyed at the end of the frame.
  void destroy();
  bool destroyRequested() const { return destroyRequested_; }
  // Root objects so marked survive scene loads (a child is kept with its root).
  void keepAcrossLoads() { keep_ = true; }
  bool keptAcrossLoads() const { return keep_; }

  World* world() const { return world_; }

  // Engine bookkeeping: hand over ownership of a child, set world membership.
  std::unique_ptr<SceneObject> releaseChild(EngineKey, SceneObject& child);
  void attachTo(EngineKey, World* world);

 private:
  // Brings the kept activeInHierarchy of this subtree up to date after a flag or parent change.
  void refreshActivity();

  std::string name_;
  std::string tag_;
  bool active_ = true;
  // Kept, not recomputed: hooks ask it for every component every frame.
  bool activeInHierarchy_ = true;
  bool destroyRequested_ = false;
  bool keep_ = false;
  Transform transform_;
  SceneObject* parent_ = nullptr;
  World* world_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  std::uint64_t movedAt_ = 0;
  static inline thread_local std::uint64_t activityChanges_ = 0;
  static inline thread_local std::uint64_t moves_ = 0;
  static inline thread_local std::uint64_t additions_ = 0;
};

}  // namespace axle
