/*
 * Plays named keyframe states on scene objects. Each step of the clock first lets a waiting
 * trigger switch the state, then adds the elapsed time, wraps, holds or moves on at the clip's
 * end, and finally samples the tracks and writes the values to their targets. Setting a trigger or
 * entering a state by name only changes the bookkeeping, so the targets follow at the next
 * advance. The state record and the track targets are cached between frames and checked before
 * each use.
 */
#include "platform/animator.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/scene_object.h"
#include "platform/world.h"

namespace axle {

namespace {
// Holds the first value before the first key and the last value after the last. With keys at 1 and
// 3, t = 2 gives u = 0.5 and a halfway value, while stepped still returns the value of key 1. A
// time equal to a key's takes that key.
Vec3 sample(const std::vector<AnimKey>& keys, float t, bool stepped) {
  if (keys.empty()) return {};
  if (t <= keys.front().time) return keys.front().value;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    if (t < keys[i].time) {
      if (stepped) return keys[i - 1].value;
      const float span = keys[i].time - keys[i - 1].time;
      const float u = span > 0 ? (t - keys[i - 1].time) / span : 1.0f;
      return lerp(keys[i - 1].value, keys[i].value, u);
    }
  }
  return keys.back().value;
}
}  // namespace

void Animator::describe(FieldVisitor& v) {
  v.field("defaultState", defaultState);
  v.field("states", states);
}

void Animator::loaded() {
  // Room for every state's targets and every waiting trigger, so play allocates nothing.
  std::size_t tracks = 0;
  std::size_t transitions = 0;
  for (const auto& s : states) {
    tracks = std::max(tracks, s.tracks.size());
    transitions += s.transitions.size();
  }
  targets_.reserve(tracks);
  kinds_.reserve(tracks);
  pendingTriggers_.reserve(transitions + 1);
  // A state entered before this hook ran is kept.
  if (current_.empty() && !defaultState.empty()) play(defaultState);
}

const AnimState* Animator::findState(std::string_view name) const {
  for (const auto& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

const AnimState* Animator::currentStateRecord() {
  const AnimState* r = currentRecord_;
  // The public list may have been reallocated, so the address is checked before the record is
  // read. std::less gives an order even for unrelated pointers, which plain < does not.
  const bool inList = r && std::less_equal<const AnimState*>()(states.data(), r) &&
                      std::less<const AnimState*>()(r, states.data() + states.size());
  if (!inList || r->name != current_) currentRecord_ = findState(current_);
  return currentRecord_;
}

void Animator::setTrigger(std::string_view trigger) {
  if (std::find(pendingTriggers_.begin(), pendingTriggers_.end(), trigger) == pendingTriggers_.end())
    pendingTriggers_.emplace_back(trigger);
}

void Animator::resetTrigger(std::string_view trigger) { std::erase(pendingTriggers_, trigger); }

void Animator::play(std::string_view state, int) {
  if (!findState(state)) return;
  current_ = std::string(state);
  stateTime_ = 0;
}

void Animator::takeTransitions() {
  if (pendingTriggers_.empty()) return;
  const AnimState* s = currentStateRecord();
  if (!s) return;
  // The order of the transitions decides, not the order in which triggers were set. One is taken
  // per advance; other triggers keep waiting.
  for (const auto& tr : s->transitions) {
    auto it = std::find(pendingTriggers_.begin(), pendingTriggers_.end(), tr.trigger);
    if (it == pendingTriggers_.end()) continue;
    pendingTriggers_.erase(it);
    play(tr.to);
    return;
  }
}

void Animator::advance(float dt) {
  takeTransitions();
  const AnimState* s = currentStateRecord();
  if (!s) return;
  // A state without tracks that holds at 0 (a gate waiting for its trigger) would only set
  // its time to 0 again.
  if (s->tracks.empty() && s->length == 0 && s->next.empty() && stateTime_ == 0) return;
  stateTime_ += dt;
  if (stateTime_ >= s->length) {
    // A loop with a positive length never reaches its next state.
    if (s->loop && s->length > 0) {
      // Exact and bounded however small the length: repeated subtraction can stop changing
      // the time once the length is below its rounding step.
      stateTime_ = std::fmod(stateTime_, s->length);
    } else if (!s->next.empty() && findState(s->next)) {
      // Applies the end pose before leaving, since a frame can step past the last keys. At 0.9 of
      // a 1.0 clip, dt 0.3 applies 1.0, then the next state starts at 0 and the extra 0.2 is
      // dropped.
      apply(*s, s->length);
      play(s->next);
      s = currentStateRecord();
    } else {
      stateTime_ = s->length;
    }
  }
  apply(*s, stateTime_);
}

void Animator::resolveTracks(const AnimState& state) {
  const World* world = object().world();
  const std::uint64_t version = world ? world->structureVersion() : 0;
  if (&state == targetsState_ && version == targetsVersion_ && targets_.size() == state.tracks.size()) return;
  targets_.clear();
  kinds_.clear();
  for (const auto& track : state.tracks) {
    // A target that isn't found keeps its null slot, so targets, kinds and tracks share one index.
    targets_.push_back(track.target.empty() ? &object() : object().findChild(track.target));
    kinds_.push_back(track.property == "position"   ? TrackKind::Position
                     : track.property == "rotation" ? TrackKind::Rotation
                     : track.property == "scale"    ? TrackKind::Scale
                     : track.property == "active"   ? TrackKind::Active
                     : track.property == "enabled"  ? TrackKind::Enabled
                                                    : TrackKind::None);
  }
  targetsState_ = &state;
  targetsVersion_ = version;
}

void Animator::apply(const AnimState& state, float t) {
  resolveTracks(state);
  for (std::size_t i = 0; i < state.tracks.size(); ++i) {
    const AnimTrack& track = state.tracks[i];
    SceneObject* target = targets_[i];
    if (!target) continue;
    Transform& tf = target->transform();
    switch (kinds_[i]) {
      case TrackKind::Position:
        tf.setLocalPosition(sample(track.keys, t, false));
        break;
      case TrackKind::Rotation:
        tf.setLocalEulerAngles(sample(track.keys, t, false));
        break;
      case TrackKind::Scale:
        tf.setLocalScale(sample(track.keys, t, false));
        break;
      case TrackKind::Active:
        target->setActive(sample(track.keys, t, true).x > 0.5f);
        break;
      case TrackKind::Enabled: {
        const bool on = sample(track.keys, t, true).x > 0.5f;
        // Skips this animator: once disabled it would no longer be advanced, and no later key
        // could switch it back on.
        for (const auto& c : target->components())
          if (c.get() != this) c->setEnabled(on);
        break;
      }
      case TrackKind::None:
        break;
    }
  }
}

}  // namespace axle
