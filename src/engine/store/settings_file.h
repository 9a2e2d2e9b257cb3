// The text of settings.json: one flat JSON object of typed values, keys in sorted order.
//
//   {
//     "currentlevel": 3,
//     "progression": 0.3
//   }
//
// Ints are written as JSON integers. Floats are written in the shortest form that reads back
// to the same bits and always carry a decimal point or an exponent ("1.0", "1.0000001",
// "1e+20"), so the type survives the round trip. Reading is strict: anything else (bad JSON,
// not an object, a nested value, a string, an integer outside int's range, a float outside
// float's range, a repeated key) makes the whole file corrupt.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/memory_settings_store.h"

namespace axle {

using SettingsValues = std::map<std::string, MemorySettingsStore::Value, std::less<>>;

// Every float must be finite (JSON cannot hold the others).
std::string encodeSettings(const SettingsValues& values);
// False with a one-line reason; `out` is then untouched.
bool decodeSettings(std::string_view text, SettingsValues& out, std::string& why);
// A float as encodeSettings writes it.
std::string formatSettingsFloat(float value);

}  // namespace axle
