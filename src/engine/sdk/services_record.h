// The stand-ins' records for the state dump's top-level "services": haptics asked for, social
// calls and ads shown. A missing stand-in (nullptr) is left out. The ad SDK key is never part
// of it.
#pragma once

#include <nlohmann/json.hpp>

namespace axle {

class LocalAdNetwork;
class LocalHaptics;
class LocalSocialNetwork;

nlohmann::ordered_json servicesRecord(const LocalAdNetwork* ads, const LocalSocialNetwork* social,
                                      const LocalHaptics* haptics);

}  // namespace axle
