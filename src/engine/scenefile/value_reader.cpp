#include "engine/scenefile/value_reader.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace axle {

namespace {
// Never returns, so callers go on to use the value right after their check without an else branch.
[[noreturn]] void expected(const Json& v, const Origin& at, std::string_view what) {
  fail(at, "expected " + std::string(what) + ", got " + describeValue(v));
}

// Reads a fixed-size array of numbers into `out`.
template <std::size_t N>
void readNumbers(const Json& v, const Origin& at, std::string_view what, float (&out)[N]) {
  // The size is checked before any element is read: [1, 2] where three numbers are due is reported
  // as a whole, at the array rather than at an index.
  if (!v.is_array() || v.size() != N) expected(v, at, what);
  for (std::size_t i = 0; i < N; ++i) out[i] = readFloat(v[i], at.at(i));
}

template <class T, class Read>
std::vector<T> readList(const Json& v, const Origin& at, std::string_view what, Read read) {
  // An empty array is accepted and gives an empty list. An element that fails leaves by exception,
  // so no partial list reaches the caller.
  requireArray(v, at, what);
  std::vector<T> out;
  out.reserve(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) out.push_back(read(v[i], at.at(i)));
  return out;
}

// A key is written flat: [0.5, 1, 2, 3] is time 0.5 with the value (1, 2, 3).
AnimKey readKey(const Json& v, const Origin& at) {
  float n[4];
  readNumbers(v, at, "a key [time, x, y, z]", n);
  return {n[0], {n[1], n[2], n[3]}};
}

AnimTrack readTrack(const Json& v, const Origin& at) {
  requireObject(v, at, "a track");
  checkKeys(v, at, {"target", "property", "keys"});
  // Only "property" is required. A "target" or "keys" left out keeps the default of AnimTrack.
  AnimTrack track;
  if (v.contains("target")) track.target = readString(v["target"], at.at("target"));
  if (!v.contains("property")) fail(at, "missing \"property\"");
  track.property = readString(v["property"], at.at("property"));
  static constexpr std::string_view kProperties[] = {"position", "rotation", "scale", "active", "enabled"};
  // Compared as exact text, so "Position" with a capital is refused.
  if (std::find(std::begin(kProperties), std::end(kProperties), track.property) == std::end(kProperties))
    fail(at.at("property"),
         "expected position, rotation, scale, active or enabled, got \"" + track.property + "\"");
  if (v.contains("keys"))
    track.keys = readList<AnimKey>(v["keys"], at.at("keys"), "an array of keys", readKey);
  // Only a step back in time is refused, equal times pass: 0, 1, 1 is accepted, while 0, 2, 1
  // fails at index 2. The loop starts at 1, so lists of no keys or one key need no special case.
  for (std::size_t i = 1; i < track.keys.size(); ++i)
    if (track.keys[i].time < track.keys[i - 1].time)
      fail(at.at("keys").at(i), "expected key times in ascending order");
  return track;
}

AnimTransition readTransition(const Json& v, const Origin& at) {
  requireObject(v, at, "a transition");
  checkKeys(v, at, {"trigger", "to"});
  if (!v.contains("trigger")) fail(at, "missing \"trigger\"");
  if (!v.contains("to")) fail(at, "missing \"to\"");
  // Whether "to" names a real state cannot be told here, as the other states may not be read yet;
  // checkStateNames does it.
  return {readString(v["trigger"], at.at("trigger")), readString(v["to"], at.at("to"))};
}

AnimState readState(const Json& v, const Origin& at) {
  requireObject(v, at, "a state");
  checkKeys(v, at, {"name", "length", "loop", "next", "tracks", "transitions"});
  AnimState s;
  if (!v.contains("name")) fail(at, "missing \"name\"");
  s.name = readString(v["name"], at.at("name"));
  if (v.contains("length")) s.length = readFloat(v["length"], at.at("length"));
  if (s.length < 0) fail(at.at("length"), "expected a length of 0 or more");
  if (v.contains("loop")) s.loop = readBool(v["loop"], at.at("loop"));
  if (s.loop && s.length > 0 && s.length < AnimState::kMinLoopLength)
    fail(at.at("length"),
         "a looping state must last 0 (hold) or at least 0.001 s, got " + describeValue(v["length"]));
  if (v.contains("next")) s.next = readString(v["next"], at.at("next"));
  if (v.contains("tracks"))
    s.tracks = readList<AnimTrack>(v["tracks"], at.at("tracks"), "an array of tracks", readTrack);
  if (v.contains("transitions"))
    s.transitions = readList<AnimTransition>(v["transitions"], at.at("transitions"),
                                             "an array of transitions", readTransition);
  return s;
}

// A state named by `next` or a transition must exist; Animator::play would ignore it silently.
void checkStateNames(const std::vector<AnimState>& states, const Origin& at) {
  auto known = [&](const std::string& name) {
    return std::any_of(states.begin(), states.end(), [&](const AnimState& s) { return s.name == name; });
  };
  for (std::size_t i = 0; i < states.size(); ++i) {
    // A state counts itself, so a unique name gives 1 and anything above that is a duplicate. The
    // first holder of the name is the one reported.
    if (std::count_if(states.begin(), states.end(),
                      [&](const AnimState& s) { return s.name == states[i].name; }) > 1)
      fail(at.at(i).at("name"), "state \"" + states[i].name + "\" is defined twice");
    // An empty `next` means that no follow-up state was named and passes. A transition has no such
    // exemption below: its `to` must match a state.
    if (!states[i].next.empty() && !known(states[i].next))
      fail(at.at(i).at("next"), "no state \"" + states[i].next + "\"");
    for (std::size_t t = 0; t < states[i].transitions.size(); ++t)
      if (!known(states[i].transitions[t].to))
        fail(at.at(i).at("transitions").at(t).at("to"), "no state \"" + states[i].transitions[t].to + "\"");
  }
}
}  // namespace

void requireObject(const Json& v, const Origin& at, std::string_view what) {
  if (!v.is_object()) expected(v, at, what);
}

void requireArray(const Json& v, const Origin& at, std::string_view what) {
  if (!v.is_array()) expected(v, at, what);
}

void checkKeys(const Json& object, const Origin& at, std::initializer_list<std::string_view> allowed) {
  // nlohmann::json iterates an object in sorted key order, so of several unknown keys the
  // alphabetically first is reported, not the first one written.
  for (const auto& [key, value] : object.items()) {
    if (std::find(allowed.begin(), allowed.end(), key) != allowed.end()) continue;
    std::string list;
    for (std::string_view a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
    fail(at.at(key), "unknown key \"" + key + "\" (expected one of: " + list + ")");
  }
}

bool readBool(const Json& v, const Origin& at) {
  // Nothing is converted: 0, 1 and "true" are all refused.
  if (!v.is_boolean()) expected(v, at, "true or false");
  return v.get<bool>();
}

int readInt(const Json& v, const Origin& at) {
  // A number written with a point or an exponent parses as floating point, so 3.0 is refused here
  // although it is whole.
  if (!v.is_number_integer()) expected(v, at, "an integer");
  // The parser stores non-negative integers as unsigned 64-bit values, and these are compared
  // before any narrowing. Read as signed, 18446744073709551615 would turn into -1 and pass the
  // range check.
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) expected(v, at, "a 32-bit integer");
    return static_cast<int>(u);
  }
  // What remains is a signed integer: -2147483648 still fits, -2147483649 is refused.
  const auto i = v.get<std::int64_t>();
  if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
    expected(v, at, "a 32-bit integer");
  return static_cast<int>(i);
}

float readFloat(const Json& v, const Origin& at) {
  // Integers count as numbers too, so 3 reads as 3.0.
  if (!v.is_number()) expected(v, at, "a number");
  const auto f = static_cast<float>(v.get<double>());
  // The test comes after the narrowing because 1e39 is a finite double but becomes infinity as a
  // float.
  if (!std::isfinite(f)) expected(v, at, "a number within float range");
  return f;
}

std::string readString(const Json& v, const Origin& at) {
  if (!v.is_string()) expected(v, at, "a string");
  return v.get<std::string>();
}

Vec2 readVec2(const Json& v, const Origin& at) {
  float n[2];
  readNumbers(v, at, "[x, y]", n);
  return {n[0], n[1]};
}

Vec3 readVec3(const Json& v, const Origin& at) {
  float n[3];
  readNumbers(v, at, "[x, y, z]", n);
  return {n[0], n[1], n[2]};
}

Color readColor(const Json& v, const Origin& at) {
  // Alpha may be left out; c.a then keeps the default of Color.
  if (!v.is_array() || (v.size() != 3 && v.size() != 4)) expected(v, at, "[r, g, b, a] or [r, g, b]");
  Color c;
  // A bare 0 is also a null pointer constant, so the typed zero keeps this call on the index form
  // of at() rather than the key form.
  c.r = readFloat(v[0], at.at(std::size_t{0}));
  c.g = readFloat(v[1], at.at(1));
  c.b = readFloat(v[2], at.at(2));
  if (v.size() == 4) c.a = readFloat(v[3], at.at(3));
  return c;
}

Material readMaterial(const Json& v, const Origin& at) {
  requireObject(v, at, "a material {\"name\": ..., \"color\": [r, g, b, a]}");
  checkKeys(v, at, {"name", "color"});
  Material m;
  if (const auto name = v.find("name"); name != v.end()) m.name = readString(*name, at.at("name", v, *name));
  if (const auto color = v.find("color"); color != v.end())
    m.color = readColor(*color, at.at("color", v, *color));
  return m;
}

std::vector<float> readFloatList(const Json& v, const Origin& at) {
  return readList<float>(v, at, "an array of numbers", readFloat);
}

std::vector<Vec3> readVec3List(const Json& v, const Origin& at) {
  return readList<Vec3>(v, at, "an array of [x, y, z]", readVec3);
}

std::vector<Material> readMaterialList(const Json& v, const Origin& at) {
  return readList<Material>(v, at, "an array of materials", readMaterial);
}

std::vector<AnimState> readAnimStates(const Json& v, const Origin& at) {
  auto states = readList<AnimState>(v, at, "an array of animator states", readState);
  // Runs on the complete list because a state may lead to one that is defined after it.
  checkStateNames(states, at);
  return states;
}

}  // namespace axle
