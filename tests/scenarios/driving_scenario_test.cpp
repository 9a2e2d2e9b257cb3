// The player car on the real level files, through `axle sim`: it drives after START, a drag
// to the right spreads and lifts it, the progress fill follows it to the finish, and the
// haptics setting silences the landing haptics from the next one on.
#include <gtest/gtest.h>

#include "scenarios/scenario.h"

namespace axle::test {
namespace {

float coordinate(const nlohmann::json& state, std::string_view path, int axis) {
  return objectAt(state, path)["position"][axis].get<float>();
}
// World z of the first dumped object named `name`, wherever the level puts it.
float zOfNamed(const nlohmann::json& state, std::string_view name) {
  for (const auto& o : state["objects"])
    if (o["name"] == name) return o["position"][2].get<float>();
  throw std::runtime_error("no dumped object named " + std::string(name));
}
float fillOf(const nlohmann::json& state) {
  const nlohmann::json* c = component(state, "HUD/racebars/islider", "UiImage");
  if (!c) throw std::runtime_error("no progress fill dumped");
  return (*c)["fill"].get<float>();
}
int landingHaptics(const nlohmann::json& state) {
  return state["services"]["haptics"]["played"]["success"].get<int>();
}

class DrivingScenario : public ScenarioTest {
 protected:
  std::string dumpTo(const std::string& name) { return (s.dir() / name).string(); }
};

TEST_F(DrivingScenario, DrivesAfterStartSpreadsAndLiftsOnADragAndFillsTheProgressBar) {
  const nlohmann::json end =
      run("wait 1\ndump " + dumpTo("waiting.json") + "\npress startgame\nwait 2\ndump " +
          dumpTo("driving.json") + "\ndrag 300 0.8\nwait 1\n");
  const nlohmann::json waiting = dumped("waiting.json");
  const nlohmann::json driving = dumped("driving.json");
  // Level 1's hint shows until the START tap, the first touch of the level.
  EXPECT_TRUE(objectAt(waiting, "tutorial")["active"].get<bool>());
  EXPECT_FALSE(objectAt(driving, "tutorial")["active"].get<bool>());
  // Before START it stands still.
  EXPECT_NEAR(coordinate(waiting, "MainCar/car0", 2), 0, 1e-3f);
  // 2 s at the scene's speed of 18 (less the first step).
  EXPECT_NEAR(coordinate(driving, "MainCar/car0", 2), 36, 1.0f);
  EXPECT_NEAR(coordinate(driving, "MainCar/car0", 1), 0, 0.05f);
  EXPECT_NEAR(coordinate(driving, "MainCar/car0/rw", 0), 0.7f, 1e-3f);
  // A drag of 300 to the right: the wheels spread and the body rises.
  const float carX = coordinate(end, "MainCar/car0", 0);
  EXPECT_GT(coordinate(end, "MainCar/car0/rw", 0) - carX, 2.0f);
  EXPECT_LT(coordinate(end, "MainCar/car0/lw", 0) - carX, -2.0f);
  EXPECT_GT(coordinate(end, "MainCar/car0/body", 1) - coordinate(end, "MainCar/car0", 1), 1.0f);
  // The fill follows z / z of "winbase", the finish line.
  const float finish = zOfNamed(waiting, "winbase");
  EXPECT_NEAR(finish, zOfNamed(waiting, "finish"), 1e-3f);
  EXPECT_EQ(fillOf(waiting), 0.0f);
  EXPECT_NEAR(fillOf(driving), coordinate(driving, "MainCar/car0", 2) / finish, 0.02f);
  EXPECT_GT(fillOf(end), fillOf(driving) + 0.1f);
  EXPECT_LE(fillOf(end), coordinate(end, "MainCar/car0", 2) / finish + 1e-3f);
}

TEST_F(DrivingScenario, OffARampTheCarFliesOnAndLandsFurtherDown) {
  // Level 15 has a ramp at z 40 (12 m long) and a pit at z 80 under the flight.
  ASSERT_EQ(s.store({"set", "currentlevel", "14"}).status, 0);
  const nlohmann::json end =
      run("wait 0.5\npress startgame\nwait 3.5\ndump " + dumpTo("flying.json") + "\nwait 6\n");
  const nlohmann::json flying = dumped("flying.json");
  EXPECT_GT(coordinate(flying, "MainCar/car0", 2), 52);  // past the ramp's end
  EXPECT_GT(coordinate(flying, "MainCar/car0", 1), 1.5f);
  EXPECT_NEAR(coordinate(end, "MainCar/car0", 1), 0, 0.1f);
  EXPECT_GT(coordinate(end, "MainCar/car0", 2), 150);  // over the pit and down again, still driving
  EXPECT_FALSE((*component(end, "HUD/lose", "UiImage"))["enabled"].get<bool>());
}

TEST_F(DrivingScenario, TheStretchedGroundIsOneLandingHowFarTheCarDrives) {
  const nlohmann::json end = run("wait 0.5\npress startgame\nwait 3\n");
  // The landing at scene load only: the ground under the run is one piece, so the 54 m the car
  // drives cross no seam (a change of ground object is a landing, tests/car/ground_test.cpp).
  EXPECT_EQ(landingHaptics(end), 1);
  EXPECT_GT(coordinate(end, "MainCar/car0", 2), 50);
}

TEST_F(DrivingScenario, WithVibrateOneNoHapticIsAskedFor) {
  ASSERT_EQ(s.store({"set", "vibrate", "1"}).status, 0);
  const nlohmann::json end = run("wait 0.5\npress startgame\nwait 3\n");
  EXPECT_EQ(landingHaptics(end), 0);
  EXPECT_EQ(end["services"]["haptics"]["continuous"], 0);
}

TEST_F(DrivingScenario, TheHapticsToggleSilencesEveryLandingAfterIt) {
  const nlohmann::json end = run("wait 0.5\ndump " + dumpTo("before.json") +
                                 "\npress setting1\npress haptic\npress startgame\nwait 3\n");
  EXPECT_EQ(landingHaptics(dumped("before.json")), 1);  // the landing at scene load, before any press
  EXPECT_EQ(landingHaptics(end), 1);
  EXPECT_GT(coordinate(end, "MainCar/car0", 2), 50);  // it did drive
}

}  // namespace
}  // namespace axle::test
