#include "app/rules_command.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "car/car_rules.h"

namespace axle {

namespace {

// The number as written in the source: a float's nearest double (0.699999988 for 0.7f) would
// read as a different rule to the tools.
double written(float v) { return std::round(static_cast<double>(v) * 1e6) / 1e6; }

}  // namespace

std::string rulesJson() {
  using namespace carrules;
  const nlohmann::ordered_json rules = {
      {"min_spread", written(kMinSpread)},
      {"max_spread", written(kMaxSpread)},
      {"min_lift", written(kMinLift)},
      {"max_lift", written(kMaxLift)},
      {"tire_gain", written(kTireGain)},
      {"nitro_gain", written(kNitroGain)},
      {"zone_speed", written(kZoneSpeed)},
      {"zone_seconds", written(kZoneSeconds)},
      {"pad_speed", written(kPadSpeed)},
      {"pad_seconds", written(kPadSeconds)},
      {"after_pad_speed", written(kAfterPadSpeed)},
      {"ramp_flight_seconds", written(kRampFlightSeconds)},
  };
  return rules.dump(2) + "\n";
}

int runRules() {
  std::fputs(rulesJson().c_str(), stdout);
  return 0;
}

}  // namespace axle
