// A computer player: a pointer source that plays the game the way a finger would. It taps the
// start button, then holds the pointer on the canvas and drags sideways to widen, narrow, lift
// and lower the car for what it sees ahead: the gates' walls and openings, blocks, saws, pits,
// tires, nitro cans, speed strips and the coin gates behind the finish. Between levels it taps
// through the finish and lose screens the way a player taps the obvious button.
//
// It reads only what is on screen: the pieces ahead (their colliders stand for their looks),
// where the wheels and the body sit, and the car's speed. How far a drag moves the wheels is
// learnt as a player learns it; we read it from the car.
//
// Skill sets how it plays: how late it reacts, how far off the spread it aims for is, how
// fast the finger moves and how much room it leaves. Its own random numbers come from a
// generator seeded from the engine's seed, so a seed gives the same run, and the game's own
// random sequence is left alone (a recorded autopilot play replays without the autopilot).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/pointer_source.h"
#include "platform/math.h"

namespace axle {

class BoxCollider;
class Engine;
class SceneObject;
class UiButton;
class World;
class rotate;
class slide;

struct AutopilotSkill {
  float level = 1;           // 0 beginner .. 1 expert
  float reaction = 0.05f;    // seconds from seeing a piece to acting on it
  float aimError = 0.02f;    // spread of the shape it aims for (standard deviation, metres)
  float fingerSpeed = 4000;  // canvas pixels a second, at most
  float room = 0.12f;        // clearance it keeps from walls (metres)
  float lookAhead = 1.6f;    // seconds of track ahead it looks at

  // "expert", "beginner" or a number from 0 (beginner) to 1 (expert).
  static std::optional<AutopilotSkill> parse(std::string_view text);
  static AutopilotSkill at(float level);
};

class Autopilot final : public PointerSource {
 public:
  // `onlyStart`: it taps the start button and nothing after the race (a run that is measured
  // must not move on to another scene under the measurer's feet).
  Autopilot(Engine& engine, AutopilotSkill skill, bool onlyStart = false);

  Pointer sample() override;

  // A piece of track the planner weighs, as a box in world space.
  struct Piece {
    Vec3 min, max;
    float value = 0;  // < 0 to avoid, > 0 to take
  };
  // The car's shape for a drag of `u` (in spread units) from where it is now.
  struct Shape {
    float posX = 0, posY = 0;
  };
  struct CarView {
    float x = 0;             // the car's centre line
    float backZ = 0;         // the rearmost point of its body
    float wheelHalf = 0.3f;  // half width of a wheel box
    float wheelBottom = 0, wheelTop = 0;
    float bodyHalf = 0.6f;              // half width of the body box
    float bodyBottom = 0, bodyTop = 0;  // the body box at rest lift (posY 0)
  };
  // What the car meets in `o`, if anything: its box (all the room it sweeps when it spins, as
  // far as `skill` allows for it; a gate's frame closes the sky above its walls) and its worth.
  static bool pieceOf(const SceneObject& o, float skill, Piece& piece);
  // The spread the planner aims for, given the pieces ahead; exposed for tests.
  static Shape plan(const CarView& car, Shape now, const std::vector<Piece>& pieces, float room);

 private:
  enum class Phase { Idle, Tapping, Driving };
  Pointer up() const;
  Pointer tapAt(Vec2 at);
  Pointer drive(slide& car);
  Pointer menus();
  bool gatherPieces(slide& car, CarView& view);
  // Lists what the frames look at (the cars and the pieces) again when the tree has changed
  // since the last listing; the buttons only when a screen is read (racing frames need none).
  void listScene();
  void listButtons();
  slide* playerCar() const;
  float aimNoise();
  Shape delayedTarget(Shape target);

  Engine& engine_;
  AutopilotSkill skill_;
  std::mt19937_64 random_;
  std::normal_distribution<float> noise_{0.0f, 1.0f};

  bool onlyStart_ = false;
  Phase phase_ = Phase::Idle;
  Vec2 at_{};
  bool down_ = false;
  float idleSince_ = 0;
  int scene_ = -1;
  const slide* sceneCar_ = nullptr;
  float restBodyBottom_ = 0, restBodyTop_ = 0, restBodyY_ = 0;
  const slide* measured_ = nullptr;  // the car whose rest shape was measured
  std::vector<Piece> pieces_;

  // The objects whose tag matters to the car and that carry a box collider, listed once per
  // tree: the frame looks at these instead of the whole scene. A piece that does not spin keeps
  // its world box until its pose or some collider changes.
  struct Candidate {
    const SceneObject* object = nullptr;
    const BoxCollider* box = nullptr;
    const rotate* spin = nullptr;  // the rotate on it or above it
    float value = 0;
    std::uint64_t pose = ~std::uint64_t{0};
    std::uint64_t colliders = ~std::uint64_t{0};
    Vec3 min, max;
  };
  std::vector<Candidate> candidates_;
  std::vector<SceneObject*> mainCars_;  // every object named "MainCar", in scene order
  std::vector<UiButton*> buttons_;      // every button, in scene order
  std::vector<UiButton*> bound_;        // scratch: the live ones bound to one operation
  const slide* colliderCar_ = nullptr;  // the car whose body box `collider_` is
  const SceneObject* collider_ = nullptr;
  // Which tree a listing was made from.
  struct TreeMark {
    const World* world = nullptr;
    std::uint64_t version = ~std::uint64_t{0};
    // Whether `now` is another tree than the one marked; marks it.
    bool movedTo(const World& now);
  };
  TreeMark listed_, buttonsListed_;

  // Targets seen, waiting out the reaction time.
  struct Seen {
    float time = 0;
    Shape target;
  };
  std::array<Seen, 128> seen_{};
  std::size_t seenHead_ = 0, seenCount_ = 0;
  Shape acting_{};
  // The aim error holds while the same piece leads, like a misjudged gap.
  float noiseNow_ = 0;
  float noiseUntil_ = -1;
};

}  // namespace axle
