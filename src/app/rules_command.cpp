/*
 * Turns constants compiled into the game into JSON text, so that tools read the values the game
 * itself uses. rulesJson() and namesJson() build the text; runRules() and runNames() print it to
 * standard output and return 0. The ordered JSON type keeps the keys in the order written here,
 * not sorted by name.
 */
#include "app/rules_command.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "car/car_rules.h"
#include "shared/scene_names.h"
#include "world/opponent_rules.h"

namespace axle {

namespace {

// The number as written in the source: a float's nearest double (0.699999988 for 0.7f) would
// read as a different rule to the tools.
double written(float v) { return std::round(static_cast<double>(v) * 1e6) / 1e6; }

nlohmann::ordered_json anchors(names::Anchors a) { return {{"left", a.left}, {"right", a.right}}; }

}  // namespace

std::string rulesJson() {
  using namespace carrules;
  // Floats go through written(): 0.7f widens to 0.699999988, which times 1e6 rounds to 700000 and
  // comes back as 0.7. Digits past the sixth decimal are lost, so a rule that needs them would be
  // printed wrongly.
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
      {"opponent_pick_seconds", written(opponentrules::kPickSeconds)},
      {"opponent_pick_choices", opponentrules::kPickChoices},
      {"opponent_tire_gain", written(opponentrules::kTireGain)},
      {"opponent_block_gain", written(opponentrules::kBlockGain)},
      {"opponent_zone_speed", written(opponentrules::kZoneSpeed)},
      {"opponent_boost_seconds", written(opponentrules::kBoostSeconds)},
      {"opponent_after_boost_speed", written(opponentrules::kAfterBoostSpeed)},
      {"opponent_lane_x", written(opponentrules::kLaneX)},
      {"opponent_lane_width", written(opponentrules::kLaneWidth)},
  };
  return rules.dump(2) + "\n";
}

int runRules() {
  std::fputs(rulesJson().c_str(), stdout);
  return 0;
}

std::string namesJson() {
  auto byRole = [](const auto& list) {
    // Made an object at once, as a default JSON value is null and an empty list would be printed
    // that way.
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    // Roles are the keys, so they must be unique within a list; a repeated one would keep only its
    // last name.
    for (const names::SceneName& n : list) out[std::string(n.role)] = n.name;
    return out;
  };
  nlohmann::ordered_json children = nlohmann::ordered_json::array();
  for (const names::ChildPlace& c : names::kVariantChildren)
    children.push_back({{"index", c.index}, {"name", c.name}});
  // The library reads a braced list as an object when every element is a pair starting with a
  // string, which is how pop_pieces becomes an object and not an array.
  const nlohmann::ordered_json all = {
      {"objects", byRole(names::kAll)},
      {"tags", byRole(tags::kAll)},
      {"variant_children", children},
      {"bare_car_anchors", anchors(names::kBareCarAnchors)},
      {"segment_anchors", anchors(names::kSegmentAnchors)},
      {"segment_body_child", names::kSegmentBodyChild},
      {"pop_pieces", {{"right", names::kRightPopPiece}, {"left", names::kLeftPopPiece}}},
  };
  return all.dump(2) + "\n";
}

int runNames() {
  std::fputs(namesJson().c_str(), stdout);
  return 0;
}

}  // namespace axle
