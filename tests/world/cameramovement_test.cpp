// The chase camera: following the aim point, measuring the offset, the field-of-view steps
// driven by the race flags, the wind effects and the freeze on `end`.
#include <gtest/gtest.h>

#include <utility>

#include "flow/level_scene.h"

namespace axle::test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Works out as (0, 2, -6): in the follow test below, an aim point at (0.5, 1, 0.9) puts the camera
// at (0.5, 3, -5.1).
constexpr Vec3 kMeasuredOffset = kCameraStart - Vec3{0, 1, 0};  // camera minus car0's aim point
// Added to the camera's offset each time a boost starts: slightly up and further back. The nudges
// count in FovCase says how many times it has been added.
constexpr Vec3 kNudge{0, 0.08f, -0.75f};

class ChaseCameraTest : public LevelTest {
 protected:
  // Opening the level already binds the camera and measures its offset, so the tests start from
  // kMeasuredOffset without calling targetfinder themselves.
  void SetUp() override {
    addLevels(1);
    open();
  }
  // These helpers look the object up by path on each call instead of keeping a reference, because
  // one test opens further levels while it runs.
  Transform& cameraTransform() { return at("Main Camera").transform(); }
  ParticleEffect& wind() { return get<ParticleEffect>("Main Camera/wind"); }
  ParticleEffect& nitroWind() { return get<ParticleEffect>("Main Camera/nitrowind"); }
};

TEST_F(ChaseCameraTest, TargetfinderBindsTheShownVariantsAimPointAndMeasuresTheOffsets) {
  cameramovement& c = chase();
  EXPECT_EQ(c.target, &at("MainCar/car0/eyetarget"));
  expectNear(c.offset, kMeasuredOffset);

  // The two points differ, so swapping offset2 and offsetp would fail the test.
  c.sidepos = {5, 2, 1};
  c.offset1 = {-1, 4, 2};
  at("MainCar").transform().setPosition({2, 0, 10});
  cameraTransform().setPosition({1, 5, 3});
  cameraTransform().setEulerAngles({20, 30, 0});
  c.targetfinder();
  // The car's position (2, 0, 10) plus the aim point's height of 1. The offset therefore becomes
  // (1, 5, 3) - (2, 1, 10) = (-1, 4, -7).
  const Vec3 aim{2, 1, 10};
  expectNear(c.offset, Vec3{1, 5, 3} - aim);
  expectNear(c.offset2, Vec3{5, 2, 1} - aim);
  expectNear(c.offsetp, Vec3{-1, 4, 2} - aim);
  expectNear(c.rotf, {20, 30, 0}, 1e-3f);
}

TEST_F(ChaseCameraTest, FollowsTheAimPointAtTheMeasuredOffsetAtMostFiftyUnitsPerSecond) {
  struct Move {
    Vec3 carAt;
    int frames;
    Vec3 cameraAt;
  };
  // The moves build on each other, so their order matters. One frame allows 50/60 = 0.833 units:
  // the first two goals are 0.5 and about 0.64 away and are reached at once. The third is 10 away,
  // leaving 9.167 after one step, which takes 11 more; the fourth row runs 12.
  const Move moves[] = {
      {{0, 0, 0.5f}, 1, Vec3{0, 1, 0.5f} + kMeasuredOffset},           // within reach: lands on the goal
      {{0.5f, 0, 0.9f}, 1, Vec3{0.5f, 1, 0.9f} + kMeasuredOffset},     // sideways too
      {{0.5f, 0, 10.9f}, 1, Vec3{0.5f, 3, -5.1f + 50 * kFrame}},       // 10 units away: one 50/60 step
      {{0.5f, 0, 10.9f}, 12, Vec3{0.5f, 1, 10.9f} + kMeasuredOffset},  // and it catches up
  };
  for (const Move& m : moves) {
    at("MainCar").transform().setPosition(m.carAt);
    engine.runFrames(m.frames);
    expectNear(cameraTransform().position(), m.cameraAt);
  }
}

// Only the yaw differs from the starting rotation, so the angle to close is exactly 40 degrees.
// One frame leaves 40 x 58/60 = 38.67.
TEST_F(ChaseCameraTest, EasesBackToTheRotationItHadAtCreation) {
  const Quat start = Quat::euler(10, 0, 0);
  cameraTransform().setEulerAngles({10, 40, 0});
  engine.runFrame();
  // Spherical interpolation with factor 2 x frame time leaves (1 - 2/60) of the angle.
  EXPECT_NEAR(angle(cameraTransform().rotation(), start), 40.0f * (1 - 2 * kFrame), 1e-2f);
  // Each frame keeps 29/30 of the remaining angle, so it never lands exactly, but after 600 frames
  // what is left is far below the tolerance.
  engine.runFrames(600);
  EXPECT_NEAR(angle(cameraTransform().rotation(), start), 0.0f, 1e-2f);
}

// Re-binding when something targetfinder needs is missing: what it keeps and what it takes.
TEST_F(ChaseCameraTest, ARebindWithSomethingMissingKeepsTheOffsetAndTheWind) {
  struct Case {
    const char* missing;
    std::vector<const char*> hide;  // objects deactivated before the re-bind
    const char* shown;              // variant shown instead of car0, or nullptr
    const char* target;             // aim point bound afterwards
  };
  // With no variant shown the old aim point stays bound. With the wind missing, the new variant's
  // aim point is taken, but the offset is still not measured again.
  const Case cases[] = {
      {"no active aim point", {"MainCar/car0"}, nullptr, "MainCar/car0/eyetarget"},
      {"no wind", {"Main Camera/wind", "MainCar/car0"}, "MainCar/car3", "MainCar/car3/eyetarget"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.missing);
    addLevels(1);  // a fresh copy of the level, stored as the one to play
    // The level just added is the last one, so its index is the count less one. Opening it afresh
    // keeps objects hidden by the previous case from carrying over.
    const int index = static_cast<int>(scenes.sceneCount()) - 1;
    store.writeInt("currentlevel", index);
    open(index);
    cameramovement& c = chase();
    for (const char* path : k.hide) at(path).setActive(false);
    if (k.shown) at(k.shown).setActive(true);
    // Far from the starting place, so an offset measured again here would differ from
    // kMeasuredOffset.
    cameraTransform().setPosition({9, 9, 9});
    c.targetfinder();
    EXPECT_EQ(c.target, &at(k.target));
    expectNear(c.offset, kMeasuredOffset);
    // The wind bound at the start is still the one a tire boost plays.
    at("Main Camera/wind").setActive(true);
    c.speedt = true;
    engine.runFrame();
    EXPECT_TRUE(wind().isPlaying());
  }
}

TEST_F(ChaseCameraTest, FreezesForGoodOnEnd) {
  cameramovement& c = chase();
  // Gets the field of view moving and the nitro wind playing, so that the freeze has something to
  // stop.
  c.nitro = true;
  engine.runFrames(10);
  ASSERT_TRUE(nitroWind().isPlaying());
  const float fov = camera().fieldOfView;
  const Vec3 position = cameraTransform().position();

  c.end = true;
  // Moving the car and turning the camera gives both the follow and the rotation easing work to
  // do; any step of either after `end` would show below.
  at("MainCar").transform().setPosition({0, 0, 20});
  cameraTransform().setEulerAngles({10, 40, 0});
  engine.runFrame();
  EXPECT_FALSE(nitroWind().isPlaying());
  // Later flag changes have no effect either.
  c.lost = true;
  c.go = true;
  c.speedoff = true;
  engine.runFrames(150);  // past the end of a 2 s slow-down
  // Compared exactly, since a frozen camera must not touch the field of view at all.
  EXPECT_EQ(camera().fieldOfView, fov);
  expectNear(cameraTransform().position(), position);
  EXPECT_NEAR(angle(cameraTransform().rotation(), Quat::euler(10, 40, 0)), 0.0f, 1e-3f);
  EXPECT_TRUE(c.speedoff);  // the slow-down timer does not run either
}

TEST(ChaseCameraUnbound, DoesNothingUntilAnAimPointIsBound) {
  CodeScenes scenes;
  scenes.add([](World& w) { buildCamera(w); });
  Engine engine;
  engine.setSceneProvider(&scenes);
  engine.start(0);
  engine.runFrame();
  SceneObject& cam = *engine.world().findPath("Main Camera");
  auto& c = *cam.getComponent<cameramovement>();
  // With an aim point bound this flag would widen the view by 35/60 a frame, so ten unchanged
  // frames show that the whole update is skipped.
  c.go = true;
  engine.runFrames(10);
  EXPECT_EQ(cam.getComponent<Camera>()->fieldOfView, 60.0f);
  expectNear(cam.transform().position(), kCameraStart);
}

// Field of view and boost effects for sequences of race-flag changes.

enum Flag : unsigned { kGo = 1, kSpeedt = 2, kNitro = 4, kSpeedoff = 8 };

// The constructor is not explicit, so the tables can write a phase as {10, kGo} or just {1}. A
// flag named in neither mask keeps whatever value the camera left it with.
struct Phase {
  // Flags in `set` are set and those in `clear` cleared before the phase's first frame.
  Phase(int f, unsigned s = 0, unsigned c = 0) : frames(f), set(s), clear(c) {}
  int frames;
  unsigned set;
  unsigned clear;
};

// The expected values describe the state after the last phase; nothing is checked between phases.
struct FovCase {
  const char* name;
  float startFov;
  std::vector<Phase> phases;
  // For a tire boost of 62 frames: the view climbs from 60 to 68 in 22 frames, holds through frame
  // 61, and on frame 62 the boost ends with a step of 12/60 to 67.8. One rest frame then takes off
  // 36/60, giving 67.2.
  float fov;
  // Counts boost starts, not pickups: a second pickup while the boost runs adds none, but one
  // after the flag was cleared does, even though the first timer is still running.
  int nudges;
  bool speedt;
  // Stays true when a speed zone skips the slow-down, because its timer then does not run out.
  bool speedoff;
  // Remains true after a tire boost has ended: the end of the boost does not stop the wind, but a
  // later nitro does.
  bool windPlaying;
  bool nitroWindPlaying;
};

// Found by the test framework through the argument's type, so a failure prints the case's name
// instead of its raw bytes.
void PrintTo(const FovCase& c, std::ostream* os) { *os << c.name; }

void apply(const Phase& p, cameramovement& c) {
  const std::pair<Flag, bool*> flags[] = {
      {kGo, &c.go}, {kSpeedt, &c.speedt}, {kNitro, &c.nitro}, {kSpeedoff, &c.speedoff}};
  for (const auto& [flag, field] : flags) {
    if (p.set & flag) *field = true;
    // Runs after the set, so a flag present in both masks ends up cleared.
    if (p.clear & flag) *field = false;
  }
}

// From 60, ten frames give 63.67, and 68 is reached on frame 22, where the last step is cut short.
constexpr float kUp = 22.0f / 60;  // one frame toward 68

// Where several flags act in one frame their steps add up. With go and nitro both on, the zone
// lifts the view to 73 and the nitro then pulls it one kUp back toward 68, so it settles at 73 -
// 22/60 = 72.63.
const FovCase kFovCases[] = {
    {"RestEasesTowardSixtyAt36", 70, {{1}}, 70 - 36.0f / 60, 0, false, false, false, false},
    {"RestLandsOnSixty", 70, {{20}}, 60, 0, false, false, false, false},
    {"SpeedZoneWidensAt35", 60, {{10, kGo}}, 60 + 10 * 35.0f / 60, 0, false, false, false, false},
    {"SpeedZoneSettlesAt73", 60, {{60, kGo}}, 73, 0, false, false, false, false},
    {"SpeedZoneSkipsTheTireBoost",
     60,
     {{10, kGo | kSpeedt}},
     60 + 10 * 35.0f / 60,
     0,
     true,
     false,
     false,
     false},
    {"TireBoostPlaysWindNudgesOnceAndEasesTo68",
     60,
     {{10, kSpeedt}},
     60 + 10 * kUp,
     1,
     true,
     false,
     true,
     false},
    {"TireBoostHoldsThroughTheFullSecond", 60, {{61, kSpeedt}}, 68, 1, true, false, true, false},
    {"TireBoostEndsOnTheFrameAfterTheFullSecond",
     60,
     {{62, kSpeedt}},
     68 - 12.0f / 60,
     1,
     false,
     false,
     true,
     false},
    {"AfterTheTireBoostRestResumes",
     60,
     {{62, kSpeedt}, {1}},
     68 - 12.0f / 60 - 36.0f / 60,
     1,
     false,
     false,
     true,
     false},
    {"SecondPickupInTheWindowGivesNoNudge",
     60,
     {{20, kSpeedt}, {20, kSpeedt}},
     68,
     1,
     true,
     false,
     true,
     false},
    {"SecondPickupKeepsTheFirstStartTime",
     60,
     {{20, kSpeedt}, {42, kSpeedt}},
     68 - 12.0f / 60,
     1,
     false,
     false,
     true,
     false},
    {"PickupAfterABlockNudgesAgainAndEndsWithTheFirstTimer",
     60,
     {{10, kSpeedt}, {1, 0, kSpeedt}, {51, kSpeedt}},
     68 - 12.0f / 60,
     2,
     false,
     false,
     true,
     false},
    {"BlockedBoostTimerStillStepsOnceTowardSixty",
     60,
     {{10, kSpeedt}, {1, 0, kSpeedt}, {51, kGo}},
     73 - 12.0f / 60,
     1,
     false,
     false,
     true,
     false},
    {"ThreeSeparatedBoostsNudgeThreeTimes",
     60,
     {{62, kSpeedt}, {1}, {62, kSpeedt}, {1}, {62, kSpeedt}, {1}},
     68 - 12.0f / 60 - 36.0f / 60,
     3,
     false,
     false,
     true,
     false},
    {"NitroSwitchesToNitroWindNudgesOnceAndHolds68", 60, {{120, kNitro}}, 68, 1, false, false, false, true},
    {"NitroAfterATireBoostStopsTheTireWind",
     60,
     {{62, kSpeedt}, {1}, {120, kNitro}},
     68,
     2,
     false,
     false,
     false,
     true},
    {"NitroDuringATireBoostKeepsTheTireWind",
     60,
     {{100, kSpeedt | kNitro}},
     68,
     1,
     false,
     false,
     true,
     false},
    {"NitroInASpeedZoneClearsTheTireBoost",
     60,
     {{1, kGo | kSpeedt | kNitro}},
     60 + 35.0f / 60 + kUp,
     1,
     false,
     false,
     false,
     true},
    {"SpeedZoneWithNitroSettlesJustBelow73",
     60,
     {{200, kGo | kNitro}},
     73 - kUp,
     1,
     false,
     false,
     false,
     true},
    {"SlowDownNarrowsAt45", 60, {{5, kSpeedoff}}, 60 - 5 * 45.0f / 60, 0, false, true, false, false},
    {"SlowDownHoldsThroughTwoSeconds", 60, {{121, kSpeedoff}}, 53, 0, false, true, false, false},
    {"SlowDownEndsOnTheFrameAfterTwoSeconds",
     60,
     {{122, kSpeedoff}},
     53 + 30.0f / 60,
     0,
     false,
     false,
     false,
     false},
    {"SlowDownIsSkippedInASpeedZone",
     60,
     {{10, kGo | kSpeedoff}},
     60 + 10 * 35.0f / 60,
     0,
     false,
     true,
     false,
     false},
};

// The timers decide "more than 1 s (2 s) since the start" as if time were exact, wherever in
// the run they start; float time makes the difference of two late readings a little off.
struct LateTimerCase {
  int restFrames;  // frames before the flag is set
  Flag flag;
  // The first frame after the flag is set reads the start time. Frame 61 is then exactly 60
  // frames, or 1 s, later, which is not yet more than 1 s; frame 62 ends the boost. For the 2 s
  // slow-down the same count gives 121.
  int holdFrames;  // the last frame on which the effect still holds
};

// Neighbouring starts round differently in float, and 1300 frames, about 21.7 s in, leave fewer
// bits for the fraction, so a plain comparison of two readings could be a frame out.
const LateTimerCase kLateTimers[] = {
    {68, kSpeedt, 61},     {69, kSpeedt, 61},     {70, kSpeedt, 61},     {1300, kSpeedt, 61},
    {120, kSpeedoff, 121}, {121, kSpeedoff, 121}, {122, kSpeedoff, 121}, {1300, kSpeedoff, 121},
};

void PrintTo(const LateTimerCase& c, std::ostream* os) {
  *os << (c.flag == kSpeedt ? "tire boost" : "slow-down") << " after " << c.restFrames << " frames";
}

class LateTimerTest : public ChaseCameraTest, public ::testing::WithParamInterface<LateTimerCase> {};

TEST_P(LateTimerTest, EndsOnTheFrameAfterItsFullDurationWhereverItStarts) {
  const LateTimerCase& tc = GetParam();
  cameramovement& c = chase();
  // A reference to the camera's own flag, so the checks below see the camera clear it.
  bool& effect = tc.flag == kSpeedt ? c.speedt : c.speedoff;
  engine.runFrames(tc.restFrames);
  effect = true;
  // Checking just before and just after the last step pins the end to one exact frame.
  engine.runFrames(tc.holdFrames);
  EXPECT_TRUE(effect) << "ended a frame early";
  engine.runFrame();
  EXPECT_FALSE(effect) << "did not end on the frame after its duration";
}

INSTANTIATE_TEST_SUITE_P(Timers, LateTimerTest, ::testing::ValuesIn(kLateTimers),
                         [](const ::testing::TestParamInfo<LateTimerCase>& p) {
                           // Test names may hold only letters, digits and underscores and must be
                           // unique, so the spaced text from PrintTo cannot serve here.
                           return std::string(p.param.flag == kSpeedt ? "TireBoost" : "SlowDown") + "After" +
                                  std::to_string(p.param.restFrames);
                         });

class FieldOfViewTest : public ChaseCameraTest, public ::testing::WithParamInterface<FovCase> {};

TEST_P(FieldOfViewTest, FollowsTheFlagSequence) {
  const FovCase& fc = GetParam();
  cameramovement& c = chase();
  // Set after the level has opened and before the first phase, so the first step starts from this
  // value.
  camera().fieldOfView = fc.startFov;
  for (const Phase& p : fc.phases) {
    apply(p, c);
    engine.runFrames(p.frames);
  }
  EXPECT_NEAR(camera().fieldOfView, fc.fov, 1e-3f);
  // The nudge changes the stored offset for good, so it is still there after the boost has ended.
  expectNear(c.offset, kMeasuredOffset + kNudge * static_cast<float>(fc.nudges));
  EXPECT_EQ(c.speedt, fc.speedt);
  EXPECT_EQ(c.speedoff, fc.speedoff);
  EXPECT_EQ(wind().isPlaying(), fc.windPlaying);
  EXPECT_EQ(nitroWind().isPlaying(), fc.nitroWindPlaying);
}

INSTANTIATE_TEST_SUITE_P(Flags, FieldOfViewTest, ::testing::ValuesIn(kFovCases),
                         [](const ::testing::TestParamInfo<FovCase>& p) {
                           // Used as it stands, so each name in kFovCases must be unique and made
                           // of letters and digits.
                           return std::string(p.param.name);
                         });

}  // namespace
}  // namespace axle::test
