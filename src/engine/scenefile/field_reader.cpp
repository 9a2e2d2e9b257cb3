/*
 * Reads a component's declared fields into its members and checks that nothing declared is left
 * over. Each field() call goes through take(), which notes the name asked for and marks the
 * matching declaration as used; finish() then reports a declaration that nobody asked for. Plain
 * values are converted and stored at once, while references are only checked for form and flagged
 * in references_.
 */
#include "engine/scenefile/field_reader.h"

#include "engine/scenefile/value_reader.h"

namespace axle {

namespace {
constexpr std::string_view kObjectPath = "an object path or null";
constexpr std::string_view kComponentPath = "a component path (\"path\" or \"path#Type\") or null";
}  // namespace

// The name is noted even when the declaration lacks it, so that finish() can list all the fields
// the component knows. used_ runs parallel to decl_.fields, and one index serves both.
const FieldDecl* FieldReader::take(std::string_view name) {
  known_.push_back(name);
  for (std::size_t i = 0; i < decl_.fields.size(); ++i)
    if (decl_.fields[i].name == name) {
      used_[i] = true;
      return &decl_.fields[i];
    }
  return nullptr;
}

// Call it after the last field(): a field not asked for by then counts as unknown. If x and y were
// asked for and z is declared, the message names z and lists "x, y".
void FieldReader::finish() const {
  for (std::size_t i = 0; i < decl_.fields.size(); ++i) {
    if (used_[i]) continue;
    std::string list;
    for (std::string_view k : known_) list += (list.empty() ? "" : ", ") + std::string(k);
    fail(decl_.fields[i].origin, "unknown field \"" + std::string(decl_.fields[i].name) + "\" of " +
                                     std::string(decl_.type) + " (fields: " + (list.empty() ? "none" : list) +
                                     ")");
  }
}

void FieldReader::field(std::string_view name, bool& value) {
  // A field that is not declared leaves the value untouched, so the member keeps what it held
  // before. The other value overloads below follow the same pattern.
  if (const FieldDecl* f = take(name)) value = readBool(*f->value, f->origin);
}
void FieldReader::field(std::string_view name, int& value) {
  if (const FieldDecl* f = take(name)) value = readInt(*f->value, f->origin);
}
void FieldReader::field(std::string_view name, float& value) {
  if (const FieldDecl* f = take(name)) value = readFloat(*f->value, f->origin);
}
void FieldReader::field(std::string_view name, std::string& value) {
  if (const FieldDecl* f = take(name)) value = readString(*f->value, f->origin);
}
void FieldReader::field(std::string_view name, Vec2& value) {
  if (const FieldDecl* f = take(name)) value = readVec2(*f->value, f->origin);
}
void FieldReader::field(std::string_view name, Vec3& value) {
  if (const FieldDecl* f = take(name)) value = readVec3(*f->value, f->origin);
}
void FieldReader::field(std::string_view name, Color& value) {
  if (const FieldDecl* f = take(name)) value = readColor(*f->value, f->origin);
}
void FieldReader::field(std::string_view name, Material& value) {
  if (const FieldDecl* f = take(name)) value = readMaterial(*f->value, f->origin);
}
void FieldReader::field(std::string_view name, std::vector<float>& value) {
  if (const FieldDecl* f = take(name)) value = readFloatList(*f->value, f->origin);
}
void FieldReader::field(std::string_view name, std::vector<Vec3>& value) {
  if (const FieldDecl* f = take(name)) value = readVec3List(*f->value, f->origin);
}
void FieldReader::field(std::string_view name, std::vector<Material>& value) {
  if (const FieldDecl* f = take(name)) value = readMaterialList(*f->value, f->origin);
}
void FieldReader::field(std::string_view name, std::vector<AnimState>& value) {
  if (const FieldDecl* f = take(name)) value = readAnimStates(*f->value, f->origin);
}

// Accepts a string or null. A declared null still sets references_, whereas an absent field does
// not change it.
void FieldReader::singleReference(std::string_view name, std::string_view expected) {
  const FieldDecl* f = take(name);
  if (!f) return;
  if (!f->value->is_string() && !f->value->is_null())
    fail(f->origin, "expected " + std::string(expected) + ", got " + describeValue(*f->value));
  references_ = true;
}

void FieldReader::referenceList(std::string_view name, std::string_view expected) {
  const FieldDecl* f = take(name);
  if (!f) return;
  const Json& v = *f->value;
  requireArray(v, f->origin, "an array of " + std::string(expected));
  // Unlike a single reference, an entry here may not be null. The error's origin carries the
  // index, so it points at the entry and not at the whole list.
  for (std::size_t i = 0; i < v.size(); ++i)
    if (!v[i].is_string()) fail(f->origin.at(i), "expected a path string, got " + describeValue(v[i]));
  references_ = true;
}

// The pointer parameters here and below are unnamed because they are not written: only the path's
// form is checked, and the member keeps its value.
void FieldReader::field(std::string_view name, SceneObject*&) { singleReference(name, kObjectPath); }
void FieldReader::field(std::string_view name, std::vector<SceneObject*>&) {
  referenceList(name, "object paths");
}
// The component kind is not looked at either, so a path to a component of the wrong kind passes
// this step.
void FieldReader::componentField(std::string_view name, Component*&, ComponentKind) {
  singleReference(name, kComponentPath);
}
void FieldReader::componentList(std::string_view name, std::vector<Component*>&, ComponentKind) {
  referenceList(name, "component paths");
}

}  // namespace axle
