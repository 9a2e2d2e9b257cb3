#include "engine/sdk/services_record.h"

#include "engine/sdk/local_ad_network.h"
#include "engine/sdk/local_haptics.h"
#include "engine/sdk/local_social_network.h"

namespace axle {

nlohmann::ordered_json servicesRecord(const LocalAdNetwork* ads, const LocalSocialNetwork* social,
                                      const LocalHaptics* haptics) {
  // Starting from an explicit object yields {} instead of null when all three pointers are null.
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  if (ads) out["ads"] = ads->record();
  if (social) out["social"] = social->record();
  if (haptics) out["haptics"] = haptics->record();
  return out;
}

}  // namespace axle
