// Animator: named states, each a small clip of keyframed tracks on the animator's object or
// its descendants, with trigger transitions. The engine advances every active, enabled
// animator once per frame, after routines and delayed calls and before the late-frame hooks.
//
// A track animates one property of one object: "position", "rotation" (Euler degrees) or
// "scale" (local, interpolated linearly between keys), or "active" / "enabled" (x > 0.5 is on;
// "enabled" switches every component of the target object, stepped at keys).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/fields.h"
#include "platform/math.h"

namespace axle {

struct AnimKey {
  float time = 0;
  Vec3 value{};
};

struct AnimTrack {
  std::string target;    // child path from the animator's object; empty for the object itself
  std::string property;  // position | rotation | scale | active | enabled
  std::vector<AnimKey> keys;
};

struct AnimTransition {
  std::string trigger;  // the trigger that fires it
  std::string to;       // the state it enters
};

struct AnimState {
  // A looping state shorter than this (and not 0, which holds) is taken for a mistake.
  static constexpr float kMinLoopLength = 0.001f;
  std::string name;
  float length = 1.0f;
  bool loop = false;
  std::string next;  // state entered when a non-looping clip ends; empty stays on the last key
  std::vector<AnimTrack> tracks;
  std::vector<AnimTransition> transitions;
};

class Animator : public Component {
  AXLE_COMPONENT(Animator)
 public:
  std::vector<AnimState> states;
  std::string defaultState;

  void describe(FieldVisitor& v) override;
  void loaded() override;

  // Fires the transitions of the current state that wait for `trigger`; a trigger no
  // transition takes stays set until one does or resetTrigger() clears it.
  void setTrigger(std::string_view trigger);
  void resetTrigger(std::string_view trigger);
  // Enters `state` from its start (only layer 0 exists).
  void play(std::string_view state, int layer = 0);
  const std::string& currentState() const { return current_; }
  float stateTime() const { return stateTime_; }

  // Advances the clip by dt and applies it to the targets.
  void advance(float dt);

 private:
  // What a track animates, read from its property name once with its target.
  enum class TrackKind : std::uint8_t { Position, Rotation, Scale, Active, Enabled, None };

  const AnimState* findState(std::string_view name) const;
  // The current state, remembered from the last search while it still carries that name.
  const AnimState* currentStateRecord();
  void apply(const AnimState& state, float t);
  void takeTransitions();

  // The current state's track targets and kinds, resolved by path and name once and again
  // after the tree changes.
  void resolveTracks(const AnimState& state);

  std::string current_;
  const AnimState* currentRecord_ = nullptr;
  const AnimState* targetsState_ = nullptr;
  std::uint64_t targetsVersion_ = 0;
  std::vector<SceneObject*> targets_;
  std::vector<TrackKind> kinds_;
  float stateTime_ = 0;
  std::vector<std::string> pendingTriggers_;
};

}  // namespace axle
