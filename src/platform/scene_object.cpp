/*
 * Changes the scene tree and keeps the values derived from it in step. A parent owns its children;
 * adding, releasing or moving one sets the parent link first, then refreshes the subtree's cached
 * activity and marks remembered poses stale. An object in a world also reports its changes there.
 * Destruction is only requested, down the whole subtree.
 */
#include "platform/scene_object.h"

#include <algorithm>

#include "platform/world.h"

namespace axle {

SceneObject::SceneObject(std::string name, std::string tag)
    : name_(std::move(name)), tag_(std::move(tag)), transform_(*this) {}

SceneObject::~SceneObject() = default;

// A child's cached flag depends only on its own flag and this object's cached one, so the walk can
// stop where nothing changed. parent_ and active_ must already hold their new values.
void SceneObject::refreshActivity() {
  const bool now = active_ && (!parent_ || parent_->activeInHierarchy_);
  if (now == activeInHierarchy_) return;  // the subtree below already agrees
  activeInHierarchy_ = now;
  ++activityChanges_;
  for (auto& c : children_) c->refreshActivity();
}

void SceneObject::setActive(bool active) {
  if (active_ == active) return;
  const bool parentActive = !parent_ || parent_->activeInHierarchy();
  active_ = active;
  refreshActivity();
  // Under an inactive parent only the object's own flag changes, so the world is not told.
  if (world_ && parentActive) world_->notifyActivation(EngineKey{}, *this, active);
}

SceneObject& SceneObject::root() {
  SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return *o;
}

// Takes the first child with each name and does not back up: with two children "a" of which only
// the second holds "b", "a/b" gives nullptr. An empty path gives this object itself.
SceneObject* SceneObject::findChild(std::string_view path) const {
  const SceneObject* o = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    const SceneObject* next = nullptr;
    for (const auto& c : o->children_)
      if (c->name_ == head) {
        next = c.get();
        break;
      }
    if (!next) return nullptr;
    o = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<SceneObject*>(o);
}

std::unique_ptr<SceneObject> SceneObject::releaseChild(EngineKey, SceneObject& child) {
  auto it =
      std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == &child; });
  if (it == children_.end()) return nullptr;
  std::unique_ptr<SceneObject> owned = std::move(*it);
  children_.erase(it);
  // Cleared first, so the refresh treats the object as a root. Its world_ stays set, which
  // setParent relies on afterwards.
  owned->parent_ = nullptr;
  owned->refreshActivity();
  owned->transform_.parentChanged();
  if (world_) world_->objectsRemoved(EngineKey{});
  return owned;
}

void SceneObject::attachTo(EngineKey, World* world) {
  world_ = world;
  ++additions_;
  // A destroy() made while the object had no world could not be reported, so the request is passed
  // on here.
  if (world && destroyRequested_) world->notifyDestroy(EngineKey{});
  for (auto& c : children_) c->attachTo(EngineKey{}, world);
}

SceneObject& SceneObject::addChild(std::unique_ptr<SceneObject> child) {
  child->parent_ = this;
  child->refreshActivity();
  child->transform_.parentChanged();
  child->attachTo(EngineKey{}, world_);
  children_.push_back(std::move(child));
  if (world_) world_->notifyStructure(EngineKey{});
  return *children_.back();
}

SceneObject& SceneObject::addChild(std::string name, std::string tag) {
  return addChild(std::make_unique<SceneObject>(std::move(name), std::move(tag)));
}

void SceneObject::setParent(SceneObject* newParent, bool keepWorldPose) {
  if (newParent == parent_) return;
  for (const SceneObject* p = newParent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  // Read before the release, which cuts the parent link these are computed from.
  const Vec3 pos = transform_.position();
  const Quat rot = transform_.rotation();
  const Vec3 scl = transform_.lossyScale();
  const bool wasActive = activeInHierarchy();

  std::unique_ptr<SceneObject> self = parent_ ? parent_->releaseChild(EngineKey{}, *this)
                                              : (world_ ? world_->releaseRoot(EngineKey{}, *this) : nullptr);
  if (!self) return;  // a loose object not owned by anyone cannot be moved
  movedAt_ = ++moves_;
  World* world = world_;
  if (newParent) {
    self->parent_ = newParent;
    self->refreshActivity();
    self->transform_.parentChanged();
    newParent->children_.push_back(std::move(self));
  } else if (world) {
    world->moveToRoots(EngineKey{}, std::move(self));
  }
  if (keepWorldPose) {
    if (parent_) {
      const Vec3 ps = parent_->transform_.lossyScale();
      auto safe = [](float n, float d) { return d == 0.0f ? 0.0f : n / d; };
      // World scale 2 under a parent scale of 4 becomes local 0.5; a parent axis of 0 gives 0
      // instead of a division by zero.
      transform_.setLocalScale({safe(scl.x, ps.x), safe(scl.y, ps.y), safe(scl.z, ps.z)});
    } else {
      transform_.setLocalScale(scl);
    }
    transform_.setRotation(rot);
    transform_.setPosition(pos);
  }
  if (world_) {
    world_->notifyStructure(EngineKey{});
    // Compares only the two ends of the move: between two inactive parents the object can be
    // active briefly inside releaseChild, and that is not reported.
    if (wasActive != activeInHierarchy()) world_->notifyActivation(EngineKey{}, *this, !wasActive);
  }
}

std::string SceneObject::path() const { return parent_ ? parent_->path() + "/" + name_ : name_; }

Component& SceneObject::addComponent(std::unique_ptr<Component> component) {
  component->attach(EngineKey{}, *this);
  components_.push_back(std::move(component));
  ++additions_;
  if (world_) world_->notifyStructure(EngineKey{});
  return *components_.back();
}

void SceneObject::destroy() {
  destroyRequested_ = true;
  for (auto& c : children_) c->destroy();
  if (world_) {
    world_->notifyDestroy(EngineKey{});
    world_->notifyStructure(EngineKey{});
  }
}

}  // namespace axle
