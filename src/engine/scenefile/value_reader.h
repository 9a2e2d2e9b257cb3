// Typed reads of scene-file values. Each returns the value or throws a SceneFault naming
// where it was written and what was expected.
#pragma once

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scenefile/scene_fault.h"
#include "platform/animator.h"
#include "platform/material.h"
#include "platform/math.h"

namespace axle {

using Json = nlohmann::json;

bool readBool(const Json& v, const Origin& at);
int readInt(const Json& v, const Origin& at);
float readFloat(const Json& v, const Origin& at);
std::string readString(const Json& v, const Origin& at);
Vec2 readVec2(const Json& v, const Origin& at);
Vec3 readVec3(const Json& v, const Origin& at);
Color readColor(const Json& v, const Origin& at);
Material readMaterial(const Json& v, const Origin& at);
std::vector<float> readFloatList(const Json& v, const Origin& at);
std::vector<Vec3> readVec3List(const Json& v, const Origin& at);
std::vector<Material> readMaterialList(const Json& v, const Origin& at);
std::vector<AnimState> readAnimStates(const Json& v, const Origin& at);

// Fails unless `v` is a JSON object; `what` names it ("an object", "a component").
void requireObject(const Json& v, const Origin& at, std::string_view what);
void requireArray(const Json& v, const Origin& at, std::string_view what);
// Fails at the first key of `object` not in `allowed`.
void checkKeys(const Json& object, const Origin& at, std::initializer_list<std::string_view> allowed);

}  // namespace axle
