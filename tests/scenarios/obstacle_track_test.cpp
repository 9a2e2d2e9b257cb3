// The obstacle test track (levels/tests/obstacles) through `axle sim`: the car, left in its start
// shape, fits the narrow gate, picks up a tire, does not fit the first wide gate (it loses the
// segment) nor the second (it is destroyed), and the lose screen shows.
#include <gtest/gtest.h>

#include "scenarios/scenario.h"

namespace axle::test {
namespace {

constexpr double kSecondWideGateZ = 110;

// The player car's `slide` in a dump: the first active object that carries one.
const nlohmann::json* playerCar(const nlohmann::json& state) {
  for (const auto& o : state["objects"]) {
    if (!o["active"].get<bool>()) continue;
    for (const auto& c : o["components"])
      if (c["type"] == "slide") return &o;
  }
  return nullptr;
}

const nlohmann::json& slideFields(const nlohmann::json& car) {
  for (const auto& c : car["components"])
    if (c["type"] == "slide") return c["fields"];
  throw std::runtime_error("no slide");
}

TEST(ObstacleTrack, AFittingGateCostsNothingAndGatesThatDoNotFitTakeTheSegmentThenTheRun) {
  Scenario s(repoLevels() / "tests" / "obstacles");
  const auto start = s.dir() / "start.json";
  const auto run = s.sim("dump " + start.string() + "\npress startgame\nuntil active title 30\nwait 0.5\n");
  ASSERT_EQ(run.status, 0) << run.err;

  const auto before = Scenario::readJson(start);
  const nlohmann::json* carBefore = playerCar(before);
  ASSERT_NE(carBefore, nullptr) << "no player car on the test track";
  const double startSpeed = slideFields(*carBefore)["speed"].get<double>();

  const auto after = s.state();
  const nlohmann::json* car = playerCar(after);
  ASSERT_NE(car, nullptr);
  const auto& fields = slideFields(*car);
  // +0.75 for the tire, -0.5 for each wide gate; the narrow gate took nothing.
  EXPECT_NEAR(fields["speed"].get<double>(), startSpeed + 0.75 - 0.5 - 0.5, 1e-4);
  EXPECT_EQ(fields["i"], 0);
  // It was destroyed at the second wide gate, not before.
  EXPECT_NEAR((*car)["position"][2].get<double>(), kSecondWideGateZ, 8.0);

  const nlohmann::json* lose = object(after, "HUD/lose");
  ASSERT_NE(lose, nullptr);
  EXPECT_EQ((*object(after, "HUD/lose/title"))["active"], true);
  EXPECT_EQ((*object(after, "HUD/lose/retry"))["active"], true);
  EXPECT_EQ((*component(after, "HUD/lose", "UiImage"))["enabled"], true);
}

}  // namespace
}  // namespace axle::test
