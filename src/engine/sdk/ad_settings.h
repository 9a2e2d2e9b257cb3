// The ad placements' deployment settings: the ad SDK key and the banner, interstitial and
// rewarded ad unit ids. They come from `ads.json` in the data directory and from the
// environment (AXLE_AD_SDK_KEY, AXLE_AD_BANNER_UNIT, AXLE_AD_INTERSTITIAL_UNIT,
// AXLE_AD_REWARDED_UNIT; a set, non-empty variable wins over the file). With no setting at all
// the local ad network's development identifiers are used.
//
// Every value is checked for its form at start. A malformed or missing one refuses the whole
// set: error() names the setting (never its value: the key is a secret, and a wrong unit id
// may be a pasted key), and config() is empty, so the ad SDK refuses to initialise.
//
//   {"sdk_key": "...86 chars...", "banner_unit": "0123456789abcdef",
//    "interstitial_unit": "...", "rewarded_unit": "..."}
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ad_network.h"

namespace axle {

class AdSettings {
 public:
  // Looks a variable up; nullopt when unset.
  using Environment = std::function<std::optional<std::string>(const char* name)>;
  static Environment processEnvironment();

  static AdSettings load(const std::filesystem::path& dataDir, const Environment& env = processEnvironment());

  // 86 characters of the URL-safe Base64 alphabet (letters, digits, '-' and '_').
  static bool isSdkKey(std::string_view value);
  // 16 lower-case hexadecimal digits.
  static bool isAdUnitId(std::string_view value);

  bool ok() const { return error_.empty(); }
  // One line naming the file or variable and the setting; empty when ok().
  const std::string& error() const { return error_; }
  const AdConfig& config() const { return config_; }
  // No setting was given: config() holds the local network's development identifiers.
  bool development() const { return development_; }

 private:
  AdConfig config_;
  std::string error_;
  bool development_ = false;
};

}  // namespace axle
