/*
 * Collects a component's fields into one JSON object as describe() calls in, each overload storing
 * its value under the field's name. Floats pass through floatJson(), whether alone or inside
 * vectors, colors, materials, lists and animation states. References are reduced to object paths
 * by pathJson(). The fields arrive as non-const references because the visitor interface demands
 * it, but they are only read.
 */
#include "engine/scenefile/field_writer.h"

#include <charconv>

#include "platform/animator.h"
#include "platform/scene_object.h"

namespace axle {

using Json = nlohmann::ordered_json;

namespace {
Json pathJson(const SceneObject* o) { return o ? Json(o->path()) : Json(nullptr); }
// The component's type is not written, so two components on the same object give the same path.
Json pathJson(const Component* c) { return pathJson(c ? &c->object() : nullptr); }

Json stateJson(const AnimState& s) {
  Json tracks = Json::array();
  for (const auto& t : s.tracks) {
    Json keys = Json::array();
    // A key becomes a flat array of time, x, y, z: time 0.5 with value (1, 2, 3) is written as
    // [0.5, 1.0, 2.0, 3.0].
    for (const auto& k : t.keys)
      keys.push_back({floatJson(k.time), floatJson(k.value.x), floatJson(k.value.y), floatJson(k.value.z)});
    // The JSON library turns a braced list made up of string-and-value pairs into an object, and
    // other braced lists into arrays; the helpers here rely on both forms.
    tracks.push_back({{"target", t.target}, {"property", t.property}, {"keys", std::move(keys)}});
  }
  Json transitions = Json::array();
  for (const auto& tr : s.transitions) transitions.push_back({{"trigger", tr.trigger}, {"to", tr.to}});
  return {{"name", s.name}, {"length", floatJson(s.length)}, {"loop", s.loop},
          {"next", s.next}, {"tracks", std::move(tracks)},   {"transitions", std::move(transitions)}};
}

template <class T, class F>
Json listJson(const std::vector<T>& items, F&& one) {
  // Starting from an explicit array makes an empty list come out as [] and not as null.
  Json out = Json::array();
  for (const auto& item : items) out.push_back(one(item));
  return out;
}
}  // namespace

Json floatJson(float value) {
  // JSON numbers are read as doubles; the double nearest the float's shortest decimal form
  // prints as that form. Fall back to the exact double in the rare case rounding twice
  // (decimal -> double -> float) would land elsewhere.
  char text[32];
  // The shortest form of a float, such as -1.1754944e-38, fits easily in 32 characters, so the
  // error code is not looked at.
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  double shortest = 0;
  std::from_chars(text, end, shortest);
  // For 0.1f the text is "0.1", which casts back to the same float, so 0.1 is written and not
  // 0.10000000149011612. NaN compares unequal to itself and takes this branch; the library prints
  // it as null.
  if (static_cast<float>(shortest) != value) return Json(static_cast<double>(value));
  return Json(shortest);
}

Json vec3Json(Vec3 v) { return {floatJson(v.x), floatJson(v.y), floatJson(v.z)}; }

Json colorJson(Color c) { return {floatJson(c.r), floatJson(c.g), floatJson(c.b), floatJson(c.a)}; }

Json materialJson(const Material& m) { return {{"name", m.name}, {"color", colorJson(m.color)}}; }

// slot() creates the entry on first use and the object keeps insertion order, so the output
// follows the order of describe().
void FieldWriter::field(std::string_view name, bool& value) { slot(name) = value; }
void FieldWriter::field(std::string_view name, int& value) { slot(name) = value; }
void FieldWriter::field(std::string_view name, float& value) { slot(name) = floatJson(value); }
void FieldWriter::field(std::string_view name, std::string& value) { slot(name) = value; }
void FieldWriter::field(std::string_view name, Vec2& value) {
  slot(name) = {floatJson(value.x), floatJson(value.y)};
}
void FieldWriter::field(std::string_view name, Vec3& value) { slot(name) = vec3Json(value); }
void FieldWriter::field(std::string_view name, Color& value) { slot(name) = colorJson(value); }
void FieldWriter::field(std::string_view name, Material& value) { slot(name) = materialJson(value); }
void FieldWriter::field(std::string_view name, std::vector<float>& value) {
  slot(name) = listJson(value, floatJson);
}
void FieldWriter::field(std::string_view name, std::vector<Vec3>& value) {
  slot(name) = listJson(value, vec3Json);
}
void FieldWriter::field(std::string_view name, std::vector<Material>& value) {
  slot(name) = listJson(value, materialJson);
}
void FieldWriter::field(std::string_view name, std::vector<AnimState>& value) {
  slot(name) = listJson(value, stateJson);
}
void FieldWriter::field(std::string_view name, SceneObject*& ref) { slot(name) = pathJson(ref); }
void FieldWriter::field(std::string_view name, std::vector<SceneObject*>& refs) {
  // The lambda picks one of the two pathJson() overloads, which a bare name could not do. Null
  // entries are written as null, so positions in the list are kept.
  slot(name) = listJson(refs, [](const SceneObject* o) { return pathJson(o); });
}
void FieldWriter::componentField(std::string_view name, Component*& ref, ComponentKind) {
  slot(name) = pathJson(ref);
}
void FieldWriter::componentList(std::string_view name, std::vector<Component*>& refs, ComponentKind) {
  slot(name) = listJson(refs, [](const Component* c) { return pathJson(c); });
}

}  // namespace axle
