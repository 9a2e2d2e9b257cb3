/*
 * Turns the touching pairs of each step into enter, stay and exit callbacks by comparing them with
 * the pairs of the step before. touch collects pairs in current_, and deliver sorts them, merges
 * them against touching_ and calls both sides. forget has to run before a collider's record is
 * freed; it moves that record's pairs to gone_, so the surviving side still gets its exit in the
 * next deliver.
 */
#include "engine/physics/contact_tracker.h"

#include <algorithm>

#include "platform/contact.h"
#include "platform/scene_object.h"

namespace axle {

namespace {
// Room for the pairs a race touches at once (a car's colliders against gates, pickups, ground
// and props) before the lists would grow mid-race.
constexpr std::size_t kReservedPairs = 64;
}  // namespace

ContactTracker::ContactTracker() {
  touching_.reserve(kReservedPairs);
  current_.reserve(kReservedPairs);
  dropped_.reserve(kReservedPairs);
  events_.reserve(kReservedPairs * 2);
}

namespace {
using Hook = void (Component::*)(const Contact&);

Hook hookFor(bool trigger, bool enter, bool exit) {
  if (trigger)
    return exit ? &Component::triggerExit : enter ? &Component::triggerEnter : &Component::triggerStay;
  // Collisions have no stay hook; mergePass emits Stay for triggers only, so this never stands in
  // for one.
  return exit ? &Component::collisionExit : &Component::collisionEnter;
}

bool live(const ColliderRecord& r) { return r.collider->isActiveAndEnabled(); }

Contact contactWith(const ColliderRecord& self, const ColliderRecord* other, std::uint32_t otherId,
                    const std::string* goneTag) {
  if (!other) return {self.collider, nullptr, otherId, nullptr, *goneTag};
  SceneObject& o = other->collider->object();
  return {self.collider, other->collider, otherId, &o, o.tag()};
}

// Components may be added by the callbacks themselves, so the list is walked by index.
void callObject(SceneObject& object, Hook hook, const Contact& contact) {
  for (std::size_t i = 0; i < object.components().size(); ++i) {
    // The size is read again on each turn, so a component added by a callback is reached in the
    // same loop.
    Component* c = object.components()[i].get();
    if (c->isActiveAndEnabled()) (c->*hook)(contact);
  }
}

void callSide(const ColliderRecord* self, Hook hook, const ColliderRecord* other, std::uint32_t otherId,
              const std::string* goneTag) {
  if (!self) return;
  const Contact contact = contactWith(*self, other, otherId, goneTag);
  SceneObject& own = self->collider->object();
  callObject(own, hook, contact);
  // A collider on a child object reports to that object first and then to its body's object; when
  // both are the same object, it is called once.
  if (self->body && &self->body->rb->object() != &own) callObject(self->body->rb->object(), hook, contact);
}
}  // namespace

void ContactTracker::touch(ColliderRecord& a, ColliderRecord& b, bool trigger) {
  // The lower id goes first, so touch(7, 3) and touch(3, 7) store the same pair and the repeat can
  // be dropped after sorting.
  if (a.id < b.id) {
    current_.push_back({a.id, b.id, trigger, &a, &b});
  } else {
    current_.push_back({b.id, a.id, trigger, &b, &a});
  }
}

// Events in delivery order without a sort of their own: each phase is one merge pass over the
// two sorted pair lists (gone pairs are sorted into the exits).
void ContactTracker::collectEvents() {
  std::sort(current_.begin(), current_.end());
  current_.erase(std::unique(current_.begin(), current_.end()), current_.end());
  events_.clear();
  if (gone_.empty() && current_ == touching_) {  // a steady step: stays only
    for (const Pair& p : current_)
      if (p.trigger) events_.push_back({Phase::Stay, p});
    return;
  }
  // These events point at the tags inside gone_, so gone_ must not change until the callbacks have
  // run.
  for (const Gone& g : gone_) events_.push_back({Phase::Exit, g.pair, &g.tag});
  mergePass(Phase::Exit);
  if (!gone_.empty()) std::sort(events_.begin(), events_.end());
  mergePass(Phase::Enter);
  mergePass(Phase::Stay);
  touching_.swap(current_);
}

// Both lists must be sorted and free of repeats. With 1-2 and 3-4 before and 3-4 and 5-6 now, 1-2
// exits, 3-4 stays and 5-6 enters.
void ContactTracker::mergePass(Phase phase) {
  auto was = touching_.begin();
  auto now = current_.begin();
  while (was != touching_.end() || now != current_.end()) {
    if (now == current_.end() || (was != touching_.end() && *was < *now)) {
      if (phase == Phase::Exit) events_.push_back({Phase::Exit, *was});
      ++was;
    } else if (was == touching_.end() || *now < *was) {
      if (phase == Phase::Enter) events_.push_back({Phase::Enter, *now});
      ++now;
    } else {
      if (phase == Phase::Stay && now->trigger) events_.push_back({Phase::Stay, *now});
      ++was;
      ++now;
    }
  }
}

bool ContactTracker::deliverEvent(const Event& e) {
  const Pair& p = e.pair;
  // Checked at delivery because an earlier callback may have disabled a collider. Exits skip the
  // check, as one side may be null.
  if (e.phase != Phase::Exit && (!live(*p.a) || !live(*p.b))) return false;
  const Hook hook = hookFor(p.trigger, e.phase == Phase::Enter, e.phase == Phase::Exit);
  callSide(p.a, hook, p.b, p.hi, e.goneTag);
  callSide(p.b, hook, p.a, p.lo, e.goneTag);
  return true;
}

void ContactTracker::deliver() {
  collectEvents();
  dropped_.clear();
  // An enter that was not delivered leaves touching_, so no exit follows it and the pair can enter
  // afresh in a later step.
  for (const Event& e : events_)
    if (!deliverEvent(e) && e.phase == Phase::Enter) dropped_.push_back(e.pair);
  for (const Pair& p : dropped_) touching_.erase(std::lower_bound(touching_.begin(), touching_.end(), p));
  gone_.clear();
  events_.clear();
}

void ContactTracker::forget(ColliderRecord& record) {
  auto involves = [&](const Pair& p) { return p.a == &record || p.b == &record; };
  for (const Pair& p : touching_) {
    if (!involves(p)) continue;
    Gone g{p, record.collider->object().tag()};
    (p.a == &record ? g.pair.a : g.pair.b) = nullptr;
    gone_.push_back(std::move(g));
  }
  std::erase_if(touching_, involves);
  std::erase_if(gone_, [&](const Gone& g) { return involves(g.pair); });
}

}  // namespace axle
