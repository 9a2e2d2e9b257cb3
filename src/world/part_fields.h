// A car commands the rear pieces and followers on its segments (glide flags, follow targets)
// by writing their public fields. The opponent reaches those pieces through the fields they
// register, by their type names as the scene file writes them, so it needs nothing of their
// classes: any piece that registers the field is driven, and a piece without it is left alone
// (`levels check` reports a rear part whose pieces lack a field the opponent writes).
#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

namespace axle {

class Component;
class SceneObject;

// The first component of `type` on `o`, or nullptr.
Component* componentOfType(const SceneObject* o, std::string_view type);

// Sets the registered field `name` of `c`; false when `c` is null or has no such field of
// that type.
bool setPartField(Component* c, std::string_view name, bool value);
bool setPartField(Component* c, std::string_view name, int value);
bool setPartField(Component* c, std::string_view name, float value);
bool setPartField(Component* c, std::string_view name, SceneObject* value);

// Whether `c` registers a field `name` of any type.
bool hasPartField(Component& c, std::string_view name);

// Enables every component below `root` (itself included, inactive objects too) whose type
// name is one of `types`. `scratch` is reused so a contact allocates nothing once warm.
void enablePartsBelow(const SceneObject& root, std::initializer_list<std::string_view> types,
                      std::vector<Component*>& scratch);

}  // namespace axle
