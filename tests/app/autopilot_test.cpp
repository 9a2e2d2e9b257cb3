// The computer player: its skill setting, the shape it plans for each kind of piece, and whole
// runs over the test courses (every gate, a block, a saw, tires, nitro, a speed strip).
#include "app/autopilot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/balance_report.h"
#include "app/sim_command.h"
#include "app/usage_error.h"
#include "platform/box_collider.h"
#include "platform/scene_object.h"
#include "platform/world.h"
#include "scenarios/temp_dir.h"
#include "world/rotate.h"

namespace axle {
namespace {

namespace fs = std::filesystem;

TEST(AutopilotSkill, ParsesNamesAndLevelsAndRefusesTheRest) {
  struct Case {
    const char* text;
    std::optional<float> level;
  };
  const Case cases[] = {
      {"expert", 1.0f},      {"beginner", 0.0f},     {"0.5", 0.5f},           {"1", 1.0f},
      {"0", 0.0f},           {"", std::nullopt},     {"1.5", std::nullopt},   {"-0.1", std::nullopt},
      {"nan", std::nullopt}, {"0.5x", std::nullopt}, {"Expert", std::nullopt}};
  for (const Case& c : cases) {
    const auto skill = AutopilotSkill::parse(c.text);
    ASSERT_EQ(skill.has_value(), c.level.has_value()) << c.text;
    if (skill) {
      EXPECT_FLOAT_EQ(skill->level, *c.level) << c.text;
    }
  }
  // A beginner is slower, less exact and leaves less room than an expert.
  const AutopilotSkill beginner = AutopilotSkill::at(0), expert = AutopilotSkill::at(1);
  EXPECT_GT(beginner.reaction, expert.reaction);
  EXPECT_GT(beginner.aimError, expert.aimError);
  EXPECT_LT(beginner.room, expert.room);
}

// The test car: wheels 0.36 wide up to 0.8, a body 1.3 wide from 0.5 to 1.0 at rest lift.
Autopilot::CarView testCar() {
  Autopilot::CarView car;
  car.x = 0;
  car.backZ = -1;
  car.wheelHalf = 0.18f;
  car.wheelBottom = 0;
  car.wheelTop = 0.8f;
  car.bodyHalf = 0.65f;
  car.bodyBottom = 0.5f;
  car.bodyTop = 1.0f;
  return car;
}

Autopilot::Piece box(float x0, float x1, float y0, float y1, float value, float z = 10) {
  return {{x0, y0, z}, {x1, y1, z + 0.6f}, value};
}

// Where the wheels and the body of a planned shape are, for the checks below.
struct Fit {
  float wheelInner, wheelOuter, bodyBottom, bodyTop;
};
Fit fitOf(const Autopilot::Shape& s) {
  const auto car = testCar();
  return {s.posX - car.wheelHalf, s.posX + car.wheelHalf, car.bodyBottom + s.posY, car.bodyTop + s.posY};
}

TEST(AutopilotPlan, FitsEachGateAndTakesWhatIsWorthTaking) {
  const float room = 0.1f;
  struct Case {
    const char* what;
    Autopilot::Shape from;
    std::vector<Autopilot::Piece> pieces;
    bool (*fits)(const Fit&);
  };
  const Case cases[] = {
      {"narrow gate: wheels inside 1.25",
       {2.0f, 1.3f},
       {box(-5, -1.25f, 0, 3.2f, -100), box(1.25f, 5, 0, 3.2f, -100)},
       [](const Fit& f) { return f.wheelOuter <= 1.25f - 0.1f; }},
      {"wide gate: wheels round the low block, body over it",
       {0.7f, 0},
       {box(-1.4f, 1.4f, 0, 0.9f, -100)},
       [](const Fit& f) { return f.wheelInner >= 1.4f + 0.1f && f.bodyBottom >= 0.9f + 0.1f; }},
      {"high gate: body over the tall block",
       {0.7f, 0},
       {box(-0.8f, 0.8f, 0, 2.0f, -100)},
       [](const Fit& f) { return f.wheelInner >= 0.9f && f.bodyBottom >= 2.1f; }},
      {"low gate: body under the beam",
       {3.0f, 2.3f},
       {box(-5, 5, 1.6f, 3.2f, -100)},
       [](const Fit& f) { return f.bodyTop <= 1.5f || f.bodyBottom >= 3.3f; }},
      {"tire in the middle: the body takes it",
       {2.5f, 1.8f},
       {box(-1, 1, -0.1f, 1.3f, 25)},
       [](const Fit& f) { return f.bodyBottom < 1.3f - 0.1f; }},
      {"a tire beside the track's middle: a wheel takes it",
       {0.7f, 0},
       {box(1.8f, 2.6f, 0, 1.0f, 25)},
       [](const Fit& f) { return f.wheelOuter > 1.9f && f.wheelInner < 2.5f; }},
      {"a pit across the whole track: no shape misses it, so nothing changes",
       {1.2f, 0.5f},
       {box(-5, 5, -1.3f, 0.3f, -1000)},
       [](const Fit& f) { return std::abs(f.wheelOuter - 1.38f) < 1e-4f; }},
  };
  for (const Case& c : cases) {
    const Autopilot::Shape s = Autopilot::plan(testCar(), c.from, c.pieces, room);
    EXPECT_TRUE(c.fits(fitOf(s))) << c.what << ": planned posX " << s.posX << ", posY " << s.posY;
  }
}

// The plan is the best of every drag on the grid, each drag's shape scored against every piece
// on its own; scoring a piece over whole runs of drags must choose the same shape, bit for bit,
// at the grid's ends, with pieces that hide others, and with boxes that no shape can meet.
TEST(AutopilotPlan, ChoosesWhatScoringEveryDragOnItsOwnChooses) {
  const auto byEachDrag = [](const Autopilot::CarView& car, Autopilot::Shape now,
                             const std::vector<Autopilot::Piece>& pieces, float room) {
    const auto meets = [](float a0, float a1, float b0, float b1) { return a0 < b1 && b0 < a1; };
    Autopilot::Shape best = now;
    float bestScore = -1e30f;
    for (int k = -116; k <= 116; ++k) {
      const float u = static_cast<float>(k) * 0.05f;
      const float x = std::clamp(now.posX + u, 0.7f, 3.5f), y = std::clamp(now.posY + u, 0.0f, 3.0f);
      float score = -0.3f * std::fabs(u);
      for (const Autopilot::Piece& p : pieces) {
        const float grow = p.value < 0 ? room : -room;
        const float x0 = p.min.x - grow, x1 = p.max.x + grow, y0 = p.min.y - grow, y1 = p.max.y + grow;
        const bool atWheels = meets(car.wheelBottom, car.wheelTop, y0, y1);
        const float right = car.x + x, left = car.x - x;
        const bool wheels = atWheels && (meets(right - car.wheelHalf, right + car.wheelHalf, x0, x1) ||
                                         meets(left - car.wheelHalf, left + car.wheelHalf, x0, x1));
        const bool body = meets(car.x - car.bodyHalf, car.x + car.bodyHalf, x0, x1) &&
                          meets(car.bodyBottom + y, car.bodyTop + y, y0, y1);
        if (wheels || body) score += p.value;
      }
      if (score > bestScore + 1e-4f) {
        bestScore = score;
        best = {x, y};
      }
    }
    return best;
  };
  std::mt19937 random(7);
  std::uniform_real_distribution<float> across(-6, 6), up(-1.5f, 4), size(0.05f, 4), thin(0.001f, 0.1f),
      spread(0.5f, 3.7f), lift(-0.2f, 3.2f), offset(-0.5f, 0.5f);
  const float values[] = {-1000, -100, -60, 25, 10, 8, 5, 25 * 0.05f};
  for (int round = 0; round < 5000; ++round) {
    Autopilot::CarView car = testCar();
    car.x = offset(random);
    const Autopilot::Shape now{spread(random), lift(random)};
    // Thin pieces side by side leave gaps of a drag or two between the drags they meet.
    std::vector<Autopilot::Piece> pieces(random() % 12);
    for (Autopilot::Piece& p : pieces) {
      const float x = across(random), y = up(random);
      const float width = random() % 2 ? thin(random) : size(random);
      p = box(x, x + width, y, y + size(random), values[random() % std::size(values)]);
    }
    const float room = round % 3 == 0 ? 0 : 0.12f;
    const Autopilot::Shape fast = Autopilot::plan(car, now, pieces, room),
                           each = byEachDrag(car, now, pieces, room);
    ASSERT_EQ(fast.posX, each.posX) << "round " << round;
    ASSERT_EQ(fast.posY, each.posY) << "round " << round;
  }
}

// What the car meets in each piece: its tag's worth, the room a spinning piece sweeps, and a
// gate's frame above walls as high as its openings.
SceneObject& boxed(World& w, const char* name, SceneObject* parent, const char* tag, Vec3 at, Vec3 size) {
  SceneObject& o = w.createObject(name, parent);
  o.setTag(tag);
  o.transform().setLocalPosition(at);
  BoxCollider& box = o.addComponent<BoxCollider>();
  box.setSize(size);
  box.setTrigger(true);
  return o;
}

TEST(AutopilotPieces, ReadsSpinnersAndGateFramesAsAPlayerSeesThem) {
  World w;
  // A low gate: an opening under a beam as high as the gate.
  SceneObject& low = w.createObject("low");
  low.setTag("block");
  boxed(w, "pass", &low, "pass", {0, 0.8f, 0}, {10, 1.6f, 1});
  SceneObject& beam = boxed(w, "beam", &low, "block", {0, 2.4f, 0}, {10, 1.6f, 0.6f});
  // A wide gate: a low middle block under openings that go higher.
  SceneObject& wide = w.createObject("wide");
  boxed(w, "pass", &wide, "pass", {0, 2.05f, 0}, {2.8f, 2.3f, 1});
  SceneObject& middle = boxed(w, "middle", &wide, "block", {0, 0.45f, 0}, {2.8f, 0.9f, 0.6f});
  // A block on its own, a tire, and an opening (nothing to meet).
  SceneObject& lone = boxed(w, "lone", &w.createObject("holder"), "block", {0, 0.6f, 0}, {2.5f, 1.2f, 1});
  SceneObject& tire = boxed(w, "tire", nullptr, "tire", {2, 0.6f, 20}, {1.4f, 2, 1.4f});
  SceneObject& opening = boxed(w, "opening", nullptr, "pass", {0, 1, 0}, {1, 1, 1});
  // A saw: a square blade standing across the track, spinning about its hub.
  SceneObject& saw = boxed(w, "saw", nullptr, "dead", {0, 1.2f, 40}, {2.4f, 0.2f, 2.4f});
  saw.transform().setLocalEulerAngles({90, 0, 0});
  saw.addComponent<rotate>().startp = {0, 8, 0};
  // A spinner: a bar sweeping round a post at x 3 (the turning part is the bar's parent).
  SceneObject& post = w.createObject("post");
  post.transform().setLocalPosition({3, 0, 60});
  post.addComponent<rotate>().startp = {0, 5, 0};
  SceneObject& bar = boxed(w, "bar", &post, "block", {0, 0.6f, 0}, {7, 0.5f, 0.5f});
  // A stopped saw is met where it stands.
  SceneObject& stopped = boxed(w, "stopped", nullptr, "dead", {0, 1.2f, 80}, {2.4f, 0.2f, 2.4f});
  stopped.transform().setLocalEulerAngles({90, 0, 0});
  stopped.addComponent<rotate>().setEnabled(false);

  const float corner = 1.2f * std::sqrt(2.0f);
  struct Case {
    const char* what;
    const SceneObject* o;
    float skill;
    std::optional<Autopilot::Piece> expected;
  };
  const Case cases[] = {
      {"the beam of a low gate reaches up past any lift", &beam, 1,
       Autopilot::Piece{{-5, 1.6f, -0.3f}, {5, 103.2f, 0.3f}, -100}},
      {"the middle block of a wide gate is passed over", &middle, 1,
       Autopilot::Piece{{-1.4f, 0, -0.3f}, {1.4f, 0.9f, 0.3f}, -100}},
      {"a block without openings stays as it is", &lone, 1,
       Autopilot::Piece{{-1.25f, 0, -0.5f}, {1.25f, 1.2f, 0.5f}, -100}},
      {"a tire is worth taking", &tire, 1, Autopilot::Piece{{1.3f, -0.4f, 19.3f}, {2.7f, 1.6f, 20.7f}, 25}},
      {"an opening is nothing to meet", &opening, 1, std::nullopt},
      {"an expert keeps clear of all the saw's corners reach", &saw, 1,
       Autopilot::Piece{{-corner, 1.2f - corner, 39.9f}, {corner, 1.2f + corner, 40.1f}, -1000}},
      {"a beginner goes by where the blade is now", &saw, 0,
       Autopilot::Piece{{-1.2f, 0, 39.9f}, {1.2f, 2.4f, 40.1f}, -1000}},
      {"a spinner's bar sweeps a disc round its post, at its own height", &bar, 1,
       Autopilot::Piece{{3 - 3.5f, 0.35f, 60 - 3.5f}, {3 + 3.5f, 0.85f, 60 + 3.5f}, -100}},
      {"a saw that does not spin is met where it stands", &stopped, 1,
       Autopilot::Piece{{-1.2f, 0, 79.9f}, {1.2f, 2.4f, 80.1f}, -1000}},
  };
  for (const Case& c : cases) {
    Autopilot::Piece p;
    const bool met = Autopilot::pieceOf(*c.o, c.skill, p);
    ASSERT_EQ(met, c.expected.has_value()) << c.what;
    if (!met) continue;
    const Autopilot::Piece& e = *c.expected;
    EXPECT_EQ(p.value, e.value) << c.what;
    const float got[] = {p.min.x, p.min.y, p.min.z, p.max.x, p.max.y, p.max.z};
    const float want[] = {e.min.x, e.min.y, e.min.z, e.max.x, e.max.y, e.max.z};
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(got[k], want[k], 0.03f) << c.what << ", bound " << k;
  }
}

const fs::path kCourses = fs::path(AXLE_SOURCE_DIR) / "levels" / "tests" / "autopilot";
// The tires on each course.
constexpr int kTires[] = {1, 2};

TEST(AutopilotRuns, AnExpertClearsEveryCourseAndKeepsEveryTire) {
  for (int level = 0; level < 2; ++level) {
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
      const LevelRun run = playLevel(kCourses, level, seed, AutopilotSkill::at(1));
      ASSERT_TRUE(run.error.empty()) << run.error;
      EXPECT_TRUE(run.won) << "course " << level << " seed " << seed;
      EXPECT_EQ(run.segments, kTires[level]) << "course " << level << " seed " << seed;
    }
  }
}

TEST(AutopilotRuns, ABeginnerLosesSomeAndTheSameSeedPlaysTheSameRun) {
  int lost = 0;
  for (std::uint64_t seed = 1; seed <= 4; ++seed)
    lost += playLevel(kCourses, 1, seed, AutopilotSkill::at(0)).won ? 0 : 1;
  EXPECT_GT(lost, 0);

  const LevelRun a = playLevel(kCourses, 1, 7, AutopilotSkill::at(0.5f));
  const LevelRun b = playLevel(kCourses, 1, 7, AutopilotSkill::at(0.5f));
  EXPECT_EQ(a.won, b.won);
  EXPECT_EQ(a.finishTime, b.finishTime);
  EXPECT_EQ(a.margin, b.margin);
  EXPECT_EQ(a.segments, b.segments);
  EXPECT_EQ(a.gems, b.gems);
}

// Designed levels the expert used to lose: a low gate with a high gate after it (the beam is
// passed under, never hopped), the opponent's lane beside the track (its pieces are never met, so
// they must not hide the next gate), and spinning blades in the middle (kept clear of everywhere
// their corners reach, not just where they are this frame).
TEST(AutopilotRuns, AnExpertWinsTheDesignedLevelsThatAskMostOfItsReading) {
  const fs::path levels = fs::path(AXLE_SOURCE_DIR) / "levels";
  struct Case {
    int level;
    const char* what;
  };
  const Case cases[] = {
      {12, "low gate, then a high gate"},
      {27, "a wide gate just past the opponent's speed zone"},
      {33, "saws in the middle of the track"},
      {46, "saws, then low and high gates at pad speed"},
  };
  for (const Case& c : cases) {
    std::string lost;
    int wins = 0;
    for (std::uint64_t seed = 1; seed <= 4; ++seed) {
      const LevelRun run = playLevel(levels, c.level - 1, seed, AutopilotSkill::at(1));
      ASSERT_TRUE(run.error.empty()) << run.error;
      if (run.won)
        ++wins;
      else
        lost += " " + std::to_string(seed);
    }
    EXPECT_GT(wins, 0) << "level " << c.level << " (" << c.what << ") lost with seeds" << lost;
  }
}

// Level 33, seed 28: a wheel of the expert's car meets the end of a lane rail (x 1.7 to 2.3).
// A rail standing higher than the lip a wheel rides over stopped the car there for good and
// the rival won; the wheel now rolls onto it.
TEST(AutopilotRuns, AWheelThatMeetsTheEndOfALaneRailRollsOntoIt) {
  const LevelRun run = playLevel(fs::path(AXLE_SOURCE_DIR) / "levels", 32, 28, AutopilotSkill::at(1));
  ASSERT_TRUE(run.error.empty()) << run.error;
  EXPECT_TRUE(run.won) << "stopped " << -run.margin << " m behind the rival";
}

// Without a kicker nothing throws the car into the air: a weaker player who hits gates, blocks
// and saws and rides the lane rails keeps its wheels on the ground (a ground probe that missed the
// far half of the long stretched ground piece once counted up to 11 s of "flight" there).
TEST(AutopilotRuns, OnLevelsWithoutAKickerTheCarNeverLeavesTheGround) {
  const fs::path levels = fs::path(AXLE_SOURCE_DIR) / "levels";
  for (int level : {24, 46})
    for (float skill : {0.0f, 0.5f})
      for (std::uint64_t seed = 1; seed <= 2; ++seed) {
        const LevelRun run = playLevel(levels, level - 1, seed, AutopilotSkill::at(skill));
        ASSERT_TRUE(run.error.empty()) << run.error;
        EXPECT_EQ(run.longestAirtime, 0) << "level " << level << " skill " << skill << " seed " << seed;
      }
}

std::string readAll(const fs::path& p) {
  std::ifstream in(p);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// `axle sim --autopilot` on the first course: it taps START itself and wins, and a second run
// with the same seed ends in the same state.
TEST(AutopilotSim, DrivesARunThatEndsTheSameForTheSameSeed) {
  const test::TempDir tmp;
  const fs::path dir = tmp.path();
  std::string dumps[2];
  for (int k = 0; k < 2; ++k) {
    SimOptions sim;
    sim.session.levelsDir = kCourses;
    sim.session.dataDir = dir / ("data" + std::to_string(k));
    sim.session.eventsFile = dir / ("events" + std::to_string(k) + ".jsonl");
    sim.session.ads = "nofill";
    sim.autopilot = true;
    sim.seconds = 12;
    sim.state = dir / ("state" + std::to_string(k) + ".json");
    ASSERT_EQ(runSim(sim), 0);
    dumps[k] = readAll(sim.state);
  }
  EXPECT_EQ(dumps[0], dumps[1]);
  EXPECT_NE(dumps[0].find("\"wino1\": true"), std::string::npos) << "the computer player won the race";
  EXPECT_EQ(readAll(dir / "events0.jsonl"), readAll(dir / "events1.jsonl"));
}

TEST(AutopilotSim, RefusesAScriptBesideItAndAnUnknownSkill) {
  const test::TempDir tmp;
  const fs::path script = tmp / "beside.script";
  std::ofstream(script) << "wait 1\n";
  SimOptions withScript;
  withScript.session.levelsDir = kCourses;
  withScript.autopilot = true;
  withScript.script = script;
  SimOptions badSkill;
  badSkill.session.levelsDir = kCourses;
  badSkill.autopilot = true;
  badSkill.skill = "guru";
  badSkill.script.clear();
  for (const auto& [options, says] :
       {std::pair{withScript, "give one of them"}, std::pair{badSkill, "--skill"}}) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(runSim(options), kUsageStatus) << says;
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find(says), std::string::npos) << printed;
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 2) << "the fault and the hint: " << printed;
  }
}

}  // namespace
}  // namespace axle
