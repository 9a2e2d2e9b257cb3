/*
 * Gathers four ad settings from a JSON file, lets the environment override them, and produces
 * either one complete AdConfig or an error. The row order of kSettings is also the index into the
 * Found array, which is how file, environment and checks agree on the slot of a setting. load()
 * drives it all in a fixed order: file, environment, the test for no settings at all, then
 * validation. The first error skips the steps after it.
 */
#include "engine/sdk/ad_settings.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "engine/json_text.h"
#include "engine/printable.h"
#include "engine/sdk/local_ad_network.h"
#include "engine/text_file.h"

namespace axle {

namespace {

// One row ties a setting together: where it is looked up, which AdConfig member takes it, the
// check it must pass, and the text that an error shows when it does not.
struct Setting {
  const char* name;  // key in ads.json
  const char* env;
  std::string AdConfig::*field;
  bool (*valid)(std::string_view);
  const char* form;
};

constexpr const char* kKeyForm = "expected 86 characters of A-Z, a-z, 0-9, '-' and '_'";
constexpr const char* kUnitForm = "expected 16 lower-case hexadecimal digits";

// A new row also needs the size raised here and in the Found arrays, and its name added to the
// list in readFile's error line.
const std::array<Setting, 4> kSettings{{
    {"sdk_key", "AXLE_AD_SDK_KEY", &AdConfig::sdkKey, &AdSettings::isSdkKey, kKeyForm},
    {"banner_unit", "AXLE_AD_BANNER_UNIT", &AdConfig::bannerUnit, &AdSettings::isAdUnitId, kUnitForm},
    {"interstitial_unit", "AXLE_AD_INTERSTITIAL_UNIT", &AdConfig::interstitialUnit, &AdSettings::isAdUnitId,
     kUnitForm},
    {"rewarded_unit", "AXLE_AD_REWARDED_UNIT", &AdConfig::rewardedUnit, &AdSettings::isAdUnitId, kUnitForm},
}};

// The pointer returned leads into kSettings itself; readFile relies on that to work out the row
// number.
const Setting* findSetting(std::string_view name) {
  for (const Setting& s : kSettings)
    if (name == s.name) return &s;
  return nullptr;
}

// Values read so far, each with where it came from (for the error line).
struct Found {
  // nullopt means that no source gave the setting. An empty string in the file still counts as
  // given, so it goes on to fail its form check instead of selecting the development ids.
  std::optional<std::string> value;
  std::string source;
};

// Reads ads.json into `found`; returns an error line or "". No line quotes the file: any part
// of it may be the key, pasted where it does not belong.
std::string readFile(const std::filesystem::path& path, std::array<Found, 4>& found) {
  const TextFile file = readTextFile(path);
  // Having no file is not an error: the slots stay empty and the environment may still fill them.
  if (file.missing) return "";
  if (!file.ok) return printable(path.string()) + ": cannot be read: " + file.why;
  const JsonText doc = parseJsonText(file.text);
  // The parser's own reason quotes the text it read.
  if (!doc.ok) return printable(path.string()) + ": line " + std::to_string(doc.line) + ": not valid JSON";
  if (!doc.value.is_object()) return printable(path.string()) + ": expected a JSON object of ad settings";
  for (const auto& [name, value] : doc.value.items()) {
    const Setting* s = findSetting(name);
    if (!s)
      return printable(path.string()) +
             ": an unknown setting name (expected sdk_key, banner_unit, interstitial_unit, rewarded_unit)";
    if (!value.is_string()) return path.string() + ": " + s->name + ": expected a string";
    // The distance from the start of the table is the row number, so "interstitial_unit" lands in
    // found[2].
    const auto index = static_cast<std::size_t>(s - kSettings.data());
    found[index] = {value.get<std::string>(), printable(path.string()) + ": " + s->name};
  }
  return "";
}

}  // namespace

AdSettings::Environment AdSettings::processEnvironment() {
  return [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    if (!v) return std::nullopt;
    // Copied at once, since the buffer behind getenv may change with the environment.
    return std::string(v);
  };
}

bool AdSettings::isSdkKey(std::string_view value) {
  // Plain range tests do not depend on the locale, as isalnum would.
  auto alphabet = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  };
  return value.size() == 86 && std::all_of(value.begin(), value.end(), alphabet);
}

bool AdSettings::isAdUnitId(std::string_view value) {
  auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
  return value.size() == 16 && std::all_of(value.begin(), value.end(), hex);
}

AdSettings AdSettings::load(const std::filesystem::path& dataDir, const Environment& env) {
  AdSettings result;
  const std::filesystem::path file = dataDir / "ads.json";
  std::array<Found, 4> found;
  result.error_ = readFile(file, found);
  // An error in the file ends the matter here: variables cannot stand in for a broken ads.json.
  if (result.ok()) {
    for (std::size_t i = 0; i < kSettings.size(); ++i) {
      // An empty `env` function is allowed and means that there are no variables.
      std::optional<std::string> v = env ? env(kSettings[i].env) : std::nullopt;
      // An empty variable leaves the file's value alone. One that wins replaces the source as
      // well, so a form error names the variable and not the file.
      if (v && !v->empty()) found[i] = {std::move(v), kSettings[i].env};
    }
  }
  const bool none =
      std::none_of(found.begin(), found.end(), [](const Found& f) { return f.value.has_value(); });
  if (result.ok() && none) {
    result.config_ = LocalAdNetwork::developmentConfig();
    result.development_ = true;
    return result;
  }
  // Stops at the first error, because ok() turns false as soon as error_ is set.
  for (std::size_t i = 0; i < kSettings.size() && result.ok(); ++i) {
    const Setting& s = kSettings[i];
    if (!found[i].value) {
      // A deployment that sets some ids but not all is a mistake, not a request for test ids.
      result.error_ = std::string("ad settings: ") + s.name + " is missing (set it in " +
                      printable(file.string()) + " or " + s.env + ")";
    } else if (!s.valid(*found[i].value)) {
      result.error_ = found[i].source + ": " + s.form;
    } else {
      result.config_.*s.field = *found[i].value;
    }
  }
  // Rows ahead of the faulty one have already been copied into config_; this drops them so that no
  // half-filled set gets out.
  if (!result.ok()) result.config_ = AdConfig{};
  return result;
}

}  // namespace axle
