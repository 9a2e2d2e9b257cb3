// What `axle names` tells the level generator: two roles sharing a name, or two places sharing a
// child, would make one object stand for two, and the generator would write levels the game
// reads otherwise than meant.
#include "app/rules_command.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>

namespace axle::test {
namespace {

TEST(NamesCommand, EveryNameStandsForOneRoleAndEveryPlaceForOneChild) {
  const nlohmann::json names = nlohmann::json::parse(namesJson());

  std::set<std::string> seen;
  ASSERT_FALSE(names.at("objects").empty());
  for (const auto& [role, name] : names.at("objects").items()) {
    ASSERT_TRUE(name.is_string()) << role;
    EXPECT_FALSE(name.get<std::string>().empty()) << role;
    EXPECT_TRUE(seen.insert(name.get<std::string>()).second) << name << " names two roles";
  }

  std::set<std::string> tags;
  for (const auto& [role, tag] : names.at("tags").items())
    EXPECT_TRUE(tags.insert(tag.get<std::string>()).second) << tag << " tags two roles";

  const nlohmann::json& bare = names.at("bare_car_anchors");
  std::set<int> variant{bare.at("left").get<int>(), bare.at("right").get<int>()};
  EXPECT_EQ(variant.size(), 2u) << "the bare car's anchors share a child";
  for (const auto& place : names.at("variant_children")) {
    EXPECT_TRUE(seen.count(place.at("name").get<std::string>())) << place << " is not among the names";
    EXPECT_TRUE(variant.insert(place.at("index").get<int>()).second)
        << place << " takes a place already taken";
  }

  const nlohmann::json& segment = names.at("segment_anchors");
  const std::set<int> segmentPlaces{names.at("segment_body_child").get<int>(), segment.at("left").get<int>(),
                                    segment.at("right").get<int>()};
  EXPECT_EQ(segmentPlaces.size(), 3u) << "a segment's body and anchors share a child";
  const nlohmann::json& pops = names.at("pop_pieces");
  EXPECT_NE(pops.at("left"), pops.at("right")) << "the two pop pieces share a child";
}

}  // namespace
}  // namespace axle::test
