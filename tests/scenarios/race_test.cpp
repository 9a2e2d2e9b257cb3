// A whole race on the real level files: the opponent reaches the finish first, the lose screen
// shows and both cars stop; the seed decides the opponent's race, the same way every time.
#include <gtest/gtest.h>

#include <cmath>

#include "scenarios/scenario.h"

namespace axle::test {
namespace {

// Level 30: the opponent's lane boosts it early, so it finishes at 28 units per second, and an
// undriven car fits every gate and block but misses the pads off to the side.
constexpr const char* kLevel30 = R"({"currentlevel": 29})";

std::string raceScript(const Scenario& s) {
  return "wait 0.5\n"
         "press startgame\n"
         "until active retry 40\n"
         "dump " +
         (s.dir() / "lost.json").string() +
         "\n"
         "wait 1\n"
         "dump " +
         (s.dir() / "coasting.json").string() +
         "\n"
         "wait 11\n"
         "dump " +
         (s.dir() / "later.json").string() +
         "\n"
         "wait 1\n";
}

float zOf(const nlohmann::json& state, std::string_view path) {
  const nlohmann::json* o = object(state, path);
  return o ? (*o)["position"][2].get<float>() : NAN;
}

// The shown variant of the player's car.
std::string playerCar(const nlohmann::json& state) {
  for (int k = 0; k < 8; ++k) {
    const std::string path = "MainCar/car" + std::to_string(k);
    if (const nlohmann::json* o = object(state, path); o && (*o)["active"] == true) return path;
  }
  return "MainCar";
}

TEST(RaceScenario, TheOpponentWinsTheLoseScreenShowsAndBothCarsStop) {
  Scenario s;
  s.writeSettings(kLevel30);
  const RunResult run = s.sim(raceScript(s), {"--seed", "7"});
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json lost = Scenario::readJson(s.dir() / "lost.json");
  const nlohmann::json coasting = Scenario::readJson(s.dir() / "coasting.json");
  const nlohmann::json later = Scenario::readJson(s.dir() / "later.json");
  const nlohmann::json end = s.state();

  const nlohmann::json& race = fieldsOf(lost, "Main Camera", "cameramovement");
  EXPECT_EQ(race["lost"], true);
  EXPECT_EQ(race["enemyend"], false);
  const nlohmann::json& line = fieldsOf(lost, "finish", "win");
  EXPECT_EQ(line["lose1"], true);
  EXPECT_EQ(line["wino1"], false);
  EXPECT_EQ((*component(lost, "HUD/lose", "UiImage"))["enabled"], true);
  EXPECT_EQ((*component(lost, "HUD/lose", "UiButton"))["enabled"], true);
  EXPECT_EQ((*object(lost, "HUD/lose/title"))["active"], true);
  EXPECT_GE(zOf(lost, "Opponent"), zOf(lost, "finish") - 2.0f);  // it is at the line

  // The player's car is no longer driven but not frozen either: it coasts on, slowing down.
  const std::string player = playerCar(end);
  const float driven = fieldsOf(lost, player, "slide")["speed"].get<float>();
  const float coasted = zOf(coasting, player) - zOf(lost, player);
  EXPECT_GT(coasted, 1.0f);
  EXPECT_LT(coasted, driven - 0.5f);
  EXPECT_EQ((*component(later, player, "RigidBody"))["fields"]["isKinematic"], false);

  // Neither car is driven any more: a second after the coasting has died down nothing moves.
  for (const std::string& car : {std::string("Opponent"), player}) {
    SCOPED_TRACE(car);
    EXPECT_NEAR(zOf(end, car), zOf(later, car), 0.05f);
  }
  EXPECT_LT(zOf(later, "Opponent") - zOf(lost, "Opponent"), 25.0f);  // it coasted, it did not drive on
}

TEST(RaceScenario, TheSameSeedRunsTheSameRaceAndAnotherSeedADifferentOne) {
  auto race = [](const char* seed) {
    Scenario s;
    s.writeSettings(kLevel30);
    const RunResult run = s.sim(raceScript(s), {"--seed", seed});
    EXPECT_EQ(run.status, 0) << run.err;
    return Scenario::readJson(s.dir() / "lost.json");
  };
  const nlohmann::json first = race("7");
  const nlohmann::json again = race("7");
  const nlohmann::json other = race("8");
  ASSERT_TRUE(first.is_object() && again.is_object() && other.is_object());
  EXPECT_EQ(first["time"], again["time"]);
  EXPECT_EQ(transformsHash(first), transformsHash(again));
  EXPECT_EQ(fieldsOf(first, "Opponent", "slide1"), fieldsOf(again, "Opponent", "slide1"));
  EXPECT_NE(transformsHash(first), transformsHash(other));
}

}  // namespace
}  // namespace axle::test
