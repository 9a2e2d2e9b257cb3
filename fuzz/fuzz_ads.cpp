// The ad settings: ads.json and the four AXLE_AD_* variables, given as the parts of one input
// (file, SDK key, banner, interstitial, rewarded). Whatever they hold, the error line quotes
// none of it: any part may be the secret SDK key.
#include <array>
#include <cstdint>

#include "engine/sdk/ad_settings.h"
#include "fuzz_input.h"

namespace {

const std::array<const char*, 4> kVariables{"AXLE_AD_SDK_KEY", "AXLE_AD_BANNER_UNIT",
                                            "AXLE_AD_INTERSTITIAL_UNIT", "AXLE_AD_REWARDED_UNIT"};

bool keyChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// Each run of 12 or more key characters in `text`.
std::vector<std::string_view> keyLikeRuns(std::string_view text) {
  std::vector<std::string_view> runs;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && keyChar(text[i])) continue;
    if (i - start >= 12) runs.push_back(text.substr(start, i - start));
    start = i + 1;
  }
  return runs;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace axle;
  const auto parts = fuzz::splitInput(data, size, 1 + kVariables.size());
  const auto& dir = fuzz::scratchDir("axle-fuzz-ads");
  fuzz::writeFile(dir / "ads.json", parts[0]);
  const AdSettings settings = AdSettings::load(dir, [&](const char* name) -> std::optional<std::string> {
    for (std::size_t i = 0; i < kVariables.size(); ++i)
      if (std::string_view(name) == kVariables[i] && i + 1 < parts.size()) return parts[i + 1];
    return std::nullopt;
  });
  if (settings.ok()) return 0;
  const std::string& error = settings.error();
  fuzz::requireOneLine(error);
  fuzz::require(settings.config().sdkKey.empty(), "a refused set configures nothing");
  // Names the error may hold; any other long run of key characters came from the input.
  std::string allowed = dir.string() + " sdk_key banner_unit interstitial_unit rewarded_unit";
  for (const char* v : kVariables) allowed += std::string(" ") + v;
  for (std::string_view run : keyLikeRuns(error))
    fuzz::require(allowed.find(run) != std::string::npos, "the error quotes none of the settings", error);
  return 0;
}
