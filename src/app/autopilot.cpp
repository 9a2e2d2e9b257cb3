#include "app/autopilot.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "app/session_script.h"
#include "car/car_rules.h"
#include "car/slide.h"
#include "engine/engine.h"
#include "engine/ui_taps.h"
#include "platform/box_collider.h"
#include "platform/scene_object.h"
#include "platform/ui_button.h"
#include "shared/scene_names.h"
#include "world/cameramovement.h"
#include "world/rotate.h"

namespace axle {

namespace {

constexpr float kMinX = carrules::kMinSpread, kMaxX = carrules::kMaxSpread, kMinY = carrules::kMinLift,
                kMaxY = carrules::kMaxLift;
// The drag grid the planner tries, in spread units either way.
constexpr float kStep = 0.05f;
// Steps either way: from the narrowest, lowest shape to the widest, highest.
constexpr int kSteps = static_cast<int>((kMaxX - kMinX + kMaxY) / kStep + 0.5f);
// Where the finger goes back to when it runs out of screen.
constexpr float kEdge = 60.0f;
// Pieces within this many metres of the next one are met together; later ones weigh this much.
constexpr float kTogether = 3.0f, kLater = 0.05f;
// How far a gate's frame is taken to reach above its walls: higher than any lift.
constexpr float kOverhead = 100.0f;

float lerpf(float a, float b, float t) { return a + (b - a) * t; }

// What each tag is worth to a player who sees it coming; 0 for tags that do not matter.
float tagValue(std::string_view tag) {
  struct Entry {
    std::string_view tag;
    float value;
  };
  static constexpr Entry kValues[] = {
      {tags::kDeadly, -1000}, {tags::kBlock, -100}, {tags::kBonusBlock, -60},
      {tags::kTire, 25},      {tags::kNitro, 10},   {tags::kSpeedZone, 5},
      {tags::kBoostPad, 5},   {tags::kCoinGate, 8}, {tags::kGemGate, 8},
  };
  for (const Entry& e : kValues)
    if (tag == e.tag) return e.value;
  return 0;
}

bool overlaps(float a0, float a1, float b0, float b1) { return a0 < b1 && b0 < a1; }

// The planner's drags, from the narrowest, lowest shape to the widest, highest.
constexpr int kShapes = 2 * kSteps + 1;

// Each drag of the grid in spread units, and what its length costs a shape's score.
struct DragGrid {
  std::array<float, kShapes> drag, cost;
  DragGrid() {
    for (int k = 0; k < kShapes; ++k) {
      drag[k] = static_cast<float>(k - kSteps) * kStep;
      cost[k] = -0.3f * std::fabs(drag[k]);
    }
  }
};
const DragGrid kGrid;

// The first drag at which `holds` stops holding, for a test that holds up to some drag and
// not after it.
template <class Test>
int firstNot(Test holds) {
  int lo = 0, hi = kShapes;
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (holds(mid)) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

// The drags some piece meets, as runs in drag order, none touching another. A drag's score is
// made from its cost when a piece first meets it; every other drag's score is its cost alone.
class MetDrags {
 public:
  // Makes the scores in [begin, end) not made yet.
  void cover(int begin, int end, float* scores) {
    int first = 0;
    while (first < count_ && runs_[first].second < begin) ++first;
    int last = first, at = begin, lo = begin, hi = end;
    for (; last < count_ && runs_[last].first <= end; ++last) {
      made(at, std::min(runs_[last].first, end), scores);
      at = std::max(at, runs_[last].second);
      lo = std::min(lo, runs_[last].first);
      hi = std::max(hi, runs_[last].second);
    }
    made(at, end, scores);
    // The runs it meets or touches become one.
    if (last == first) {
      std::copy_backward(runs_.begin() + first, runs_.begin() + count_, runs_.begin() + count_ + 1);
      ++count_;
    } else {
      std::copy(runs_.begin() + last, runs_.begin() + count_, runs_.begin() + first + 1);
      count_ -= last - first - 1;
    }
    runs_[first] = {lo, hi};
  }
  bool empty() const { return count_ == 0; }
  const auto* begin() const { return runs_.data(); }
  const auto* end() const { return runs_.data() + count_; }

 private:
  static void made(int begin, int end, float* scores) {
    for (int k = begin; k < end; ++k) scores[k] = kGrid.cost[k];
  }

  struct Run {
    int first, second;  // [first, second)
  };
  std::array<Run, kShapes / 2 + 1> runs_;  // left unset: only the first count_ are read
  int count_ = 0;
};

// Adds `value` to scores[from..to), four at a time where it can (for the vector unit).
void addOver(float* scores, int from, int to, float value) {
  int k = from;
  for (; k + 4 <= to; k += 4) {
    scores[k] += value;
    scores[k + 1] += value;
    scores[k + 2] += value;
    scores[k + 3] += value;
  }
  for (; k < to; ++k) scores[k] += value;
}

// The drags a piece meets: up to three runs (either wheel and the body), which may overlap.
class Spans {
 public:
  void add(int begin, int end) {
    if (begin < end) spans_[count_++] = {begin, end};
  }
  // Adds `value` once to the score of every drag in any run.
  void addTo(float* scores, float value, MetDrags& met) {
    for (int a = 1; a < count_; ++a)  // by where they begin
      for (int b = a; b > 0 && spans_[b].first < spans_[b - 1].first; --b)
        std::swap(spans_[b], spans_[b - 1]);
    int done = 0;
    for (int s = 0; s < count_; ++s) {
      const int from = std::max(spans_[s].first, done), to = spans_[s].second;
      if (from < to) met.cover(from, to, scores);
      addOver(scores, from, to, value);
      done = std::max(done, to);
    }
  }

 private:
  std::array<std::pair<int, int>, 3> spans_{};
  int count_ = 0;
};

// The best drag so far, preferring the smaller change: a drag wins only over the best before it
// by more than 1e-4.
struct Best {
  int at = -1;
  float score = -1e30f;
};

// Goes on through the drags [from, to) whose scores are in `scores`. Each next winner is searched
// for on its own, so the scan does not wait on every comparison before the next.
void bestAmong(const float* scores, int from, int to, Best& best) {
  for (int k = from;; ++k) {
    const float bar = best.score + 1e-4f;
    while (k < to && !(scores[k] > bar)) ++k;
    if (k == to) return;
    best = {k, scores[k]};
  }
}

// Goes on through the drags [from, to) whose scores are their cost alone. Up to no drag the cost
// rises by more than 1e-4 a drag, so once one wins every later one does, and the last is best;
// after it the cost falls, so only the first can win.
void bestByCost(int from, int to, Best& best) {
  const int top = std::min(to, kSteps + 1);
  if (from < top && kGrid.cost[top - 1] > best.score + 1e-4f) best = {top - 1, kGrid.cost[top - 1]};
  const int fall = std::max(from, kSteps + 1);
  if (fall < to && kGrid.cost[fall] > best.score + 1e-4f) best = {fall, kGrid.cost[fall]};
}

// A box collider in world space: its centre, its turn and its half extents.
struct PlacedBox {
  Vec3 centre, half;
  Quat turn;
};

PlacedBox placed(const SceneObject& o, const BoxCollider& box) {
  const Transform& t = o.transform();
  const Vec3 s = t.lossyScale();
  const Quat r = t.rotation();
  return {t.position() + r * scale(box.center(), s),
          scale(box.size(), {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}) * 0.5f, r};
}

// The world box of a placed box collider, rotation included.
void boxOf(const PlacedBox& b, Vec3& min, Vec3& max) {
  const Vec3 ax = b.turn * Vec3{b.half.x, 0, 0}, ay = b.turn * Vec3{0, b.half.y, 0},
             az = b.turn * Vec3{0, 0, b.half.z};
  const Vec3 extent{std::fabs(ax.x) + std::fabs(ay.x) + std::fabs(az.x),
                    std::fabs(ax.y) + std::fabs(ay.y) + std::fabs(az.y),
                    std::fabs(ax.z) + std::fabs(ay.z) + std::fabs(az.z)};
  min = b.centre - extent;
  max = b.centre + extent;
}

void worldBox(const SceneObject& o, const BoxCollider& box, Vec3& min, Vec3& max) {
  boxOf(placed(o, box), min, max);
}

// The box a spinning piece sweeps: every corner turns round the spinner's axis, so the piece
// is met anywhere on the circles its corners draw, whatever its angle this frame.
// `at` is the pivot.
void sweptBox(const PlacedBox& b, Vec3 at, Vec3 axis, Vec3& min, Vec3& max) {
  // How far a circle about `axis` reaches along each world axis, per unit of radius.
  const Vec3 across{std::sqrt(std::max(0.0f, 1 - axis.x * axis.x)),
                    std::sqrt(std::max(0.0f, 1 - axis.y * axis.y)),
                    std::sqrt(std::max(0.0f, 1 - axis.z * axis.z))};
  min = {1e30f, 1e30f, 1e30f};
  max = {-1e30f, -1e30f, -1e30f};
  for (int k = 0; k < 8; ++k) {
    const Vec3 corner = b.centre + b.turn * Vec3{k & 1 ? b.half.x : -b.half.x, k & 2 ? b.half.y : -b.half.y,
                                                 k & 4 ? b.half.z : -b.half.z};
    const Vec3 v = corner - at;
    const float along = dot(v, axis);
    const Vec3 onAxis = at + axis * along;
    const float radius = length(v - axis * along);
    const Vec3 lo = onAxis - across * radius, hi = onAxis + across * radius;
    min = {std::min(min.x, lo.x), std::min(min.y, lo.y), std::min(min.z, lo.z)};
    max = {std::max(max.x, hi.x), std::max(max.y, hi.y), std::max(max.z, hi.z)};
  }
}

const BoxCollider* enabledBox(const SceneObject& o) {
  const auto* box = o.getComponent<BoxCollider>();
  return box && box->isActiveAndEnabled() ? box : nullptr;
}

// Where a piece can be met: its collider box, or, when it spins, the room it sweeps. How much
// of that room a player allows for grows with skill: a beginner goes by where the blade is now.
// `spin` is the rotate on the piece or above it, if any.
bool spins(const rotate* spin) {
  return spin && spin->isActiveAndEnabled() && lengthSquared(spin->startp) != 0;
}

void pieceBox(const PlacedBox& b, const rotate* spin, float skill, Vec3& min, Vec3& max) {
  boxOf(b, min, max);
  if (!spins(spin)) return;
  const Transform& pivot = spin->object().transform();
  Vec3 sweptMin, sweptMax;
  sweptBox(b, pivot.position(), normalized(pivot.rotation() * spin->startp), sweptMin, sweptMax);
  min = min + (sweptMin - min) * skill;
  max = max + (sweptMax - max) * skill;
}

// The top of a gate's openings, or nothing when the wall stands alone (no "pass" beside it).
std::optional<float> openingsTop(const SceneObject& wall) {
  const SceneObject* gate = wall.parent();
  if (!gate) return std::nullopt;
  std::optional<float> top;
  for (std::size_t k = 0; k < gate->childCount(); ++k) {
    const SceneObject& opening = *gate->child(k);
    const BoxCollider* box = opening.tag() == tags::kGate ? enabledBox(opening) : nullptr;
    if (!box || !opening.activeInHierarchy()) continue;
    Vec3 min, max;
    worldBox(opening, *box, min, max);
    top = std::max(top.value_or(max.y), max.y);
  }
  return top;
}

// A gate is passed through its openings: its frame closes the sky above a wall that is as high
// as they are, so the planner does not try to hop over a beam.
void closeSky(const SceneObject& wall, Vec3& max) {
  const std::optional<float> top = openingsTop(wall);
  if (top && max.y >= *top - 1e-3f) max.y += kOverhead;
}

// A point to hold the finger on that presses no button.
Vec2 holdPoint(const World& world) {
  for (float y = 1350; y > 400; y -= 150)
    if (!buttonAt(world, {kCanvasWidth / 2, y})) return {kCanvasWidth / 2, y};
  return {kCanvasWidth / 2, 1350};
}

}  // namespace

AutopilotSkill AutopilotSkill::at(float level) {
  AutopilotSkill s;
  s.level = std::clamp(level, 0.0f, 1.0f);
  s.reaction = lerpf(0.45f, 0.05f, s.level);
  s.aimError = lerpf(0.45f, 0.02f, s.level);
  s.fingerSpeed = lerpf(1500, 4000, s.level);
  s.room = lerpf(0.0f, 0.12f, s.level);
  s.lookAhead = lerpf(1.0f, 1.6f, s.level);
  return s;
}

std::optional<AutopilotSkill> AutopilotSkill::parse(std::string_view text) {
  if (text == "expert") return at(1);
  if (text == "beginner") return at(0);
  float level = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), level);
  if (text.empty() || ec != std::errc{} || ptr != text.data() + text.size() || !(level >= 0 && level <= 1))
    return std::nullopt;
  return at(level);
}

Autopilot::Autopilot(Engine& engine, AutopilotSkill skill, bool onlyStart)
    : engine_(engine), skill_(skill), random_(engine.seed() ^ 0x5eedf00dcafeULL), onlyStart_(onlyStart) {
  pieces_.reserve(256);
  bound_.reserve(16);
}

Pointer Autopilot::up() const {
  Pointer p;
  p.position = at_;
  return p;
}

Pointer Autopilot::tapAt(Vec2 at) {
  at_ = at;
  phase_ = Phase::Tapping;
  Pointer p;
  p.position = at_;
  p.held = true;
  return p;
}

Pointer Autopilot::sample() {
  const float now = engine_.time();
  if (phase_ == Phase::Tapping) {  // the tap went down last frame; lift the finger
    phase_ = Phase::Idle;
    idleSince_ = now;
    return up();
  }
  listScene();
  slide* car = playerCar();
  // A new screen (a scene load) is read afresh before anything on it is tapped.
  if (engine_.activeSceneIndex() != scene_ || car != sceneCar_) {
    scene_ = engine_.activeSceneIndex();
    sceneCar_ = car;
    idleSince_ = now;
  }
  const cameramovement* race = mainCameraMovement(engine_);
  if (car && race && race->start && !race->lost && !car->win && !car->lost) return drive(*car);
  if (phase_ == Phase::Driving) {
    phase_ = Phase::Idle;
    down_ = false;
    idleSince_ = now;
    return up();
  }
  return menus();
}

void Autopilot::listButtons() {
  const World& world = engine_.world();
  if (!buttonsListed_.movedTo(world)) return;
  buttons_.clear();
  world.forEachObject([&](SceneObject& o) {
    for (const auto& c : o.components())
      if (auto* b = componentAs<UiButton>(c.get())) buttons_.push_back(b);
  });
}

Pointer Autopilot::menus() {
  // A player takes a moment to read a screen before tapping.
  if (engine_.time() - idleSince_ < std::max(0.6f, 3 * skill_.reaction)) return up();
  listButtons();
  static constexpr const char* kButtons[] = {"startgame", "replay", "gemanim", "nothanks", "rewardclaim"};
  for (const char* operation : kButtons) {
    bound_.clear();
    for (UiButton* b : buttons_)
      if (b->object().activeInHierarchy() && b->operation == operation && b->isActiveAndEnabled() &&
          b->bound())
        bound_.push_back(b);
    Vec2 at;
    if (pressPointAmong(engine_.world(), bound_, at)) return tapAt(at);
    if (onlyStart_) break;
  }
  return up();
}

bool Autopilot::gatherPieces(slide& car, CarView& view) {
  if (&car != colliderCar_) {
    colliderCar_ = &car;
    collider_ = car.object().findChild(names::kCollider);
  }
  const SceneObject* collider = collider_;
  const BoxCollider* bodyBox = collider ? enabledBox(*collider) : nullptr;
  const BoxCollider* wheelBox = car.rw ? enabledBox(*car.rw) : nullptr;
  if (!bodyBox || !wheelBox) return false;
  Vec3 bmin, bmax, wmin, wmax;
  worldBox(*collider, *bodyBox, bmin, bmax);
  worldBox(*car.rw, *wheelBox, wmin, wmax);
  if (measured_ != &car) {  // a new car stands at rest: measure its body there
    measured_ = &car;
    restBodyBottom_ = bmin.y;
    restBodyTop_ = bmax.y;
    acting_ = {std::max(car.posX, kMinX), car.posY};
    seenCount_ = 0;
  }
  view.x = car.object().transform().position().x;
  view.backZ = bmin.z;
  view.wheelHalf = (wmax.x - wmin.x) / 2;
  view.wheelBottom = wmin.y;
  view.wheelTop = wmax.y;
  view.bodyHalf = (bmax.x - bmin.x) / 2;
  view.bodyBottom = restBodyBottom_;
  view.bodyTop = restBodyTop_;

  const float front = bmax.z;
  const float reach = front + std::max(car.speed, 5.0f) * skill_.lookAhead;
  const float sideReach = kMaxX + view.wheelHalf + skill_.room;
  pieces_.clear();
  const std::uint64_t colliderChanges = Collider::changes();
  for (Candidate& c : candidates_) {
    if (!c.object->activeInHierarchy() || !c.box->isActiveAndEnabled()) continue;
    auto away = [&](const Vec3& min, const Vec3& max) {
      // What stands beyond the widest spread (the opponent's lane) is never met.
      return max.z < view.backZ - 0.2f || min.z > reach || min.x > view.x + sideReach ||
             max.x < view.x - sideReach;
    };
    // As pieceOf() has it, with what the listing found kept.
    Piece p;
    p.value = c.value;
    if (c.spin) {
      const PlacedBox b = placed(*c.object, *c.box);
      if (spins(c.spin)) {
        // All a spinning piece sweeps lies within its farthest corner's reach of the pivot:
        // what is away by that reach (a metre to spare for rounding) needs no closer look.
        const Vec3 at = c.spin->object().transform().position();
        const float r = length(b.centre - at) + length(b.half) + 1.0f;
        if (away(at - Vec3{r, r, r}, at + Vec3{r, r, r})) continue;
      }
      pieceBox(b, c.spin, skill_.level, p.min, p.max);
    } else {  // its world box, kept while nothing moved it
      const std::uint64_t pose = c.object->transform().poseVersion();
      if (pose != c.pose || colliderChanges != c.colliders) {
        worldBox(*c.object, *c.box, c.min, c.max);
        c.pose = pose;
        c.colliders = colliderChanges;
      }
      p.min = c.min;
      p.max = c.max;
    }
    if (away(p.min, p.max)) continue;
    if (p.value < 0) closeSky(*c.object, p.max);
    pieces_.push_back(p);
  }
  // One thing at a time, as a player does: the shape is for the next piece (and whatever stands
  // with it); those further on only break ties, since there is time to change after it.
  float next = reach;
  for (const Piece& p : pieces_) next = std::min(next, p.min.z);
  for (Piece& p : pieces_)
    if (p.min.z > next + kTogether) p.value *= kLater;
  return true;
}

bool Autopilot::TreeMark::movedTo(const World& now) {
  if (&now == world && now.structureVersion() == version) return false;
  world = &now;
  version = now.structureVersion();
  return true;
}

void Autopilot::listScene() {
  const World& world = engine_.world();
  if (!listed_.movedTo(world)) return;
  candidates_.clear();
  colliderCar_ = nullptr;
  mainCars_.clear();
  world.forEachObject([&](SceneObject& o) {
    if (o.name() == std::string_view(names::kMainCar)) mainCars_.push_back(&o);
    // The tag first: it is at hand, and most objects have none that matters.
    const float value = tagValue(o.tag());
    if (value == 0) return;
    const auto* box = o.getComponent<BoxCollider>();
    if (!box) return;
    Candidate c;
    c.object = &o;
    c.box = box;
    c.value = value;
    // The one an active piece finds above it (its parents are active then too).
    c.spin = o.getComponentInParent<rotate>(true);
    candidates_.push_back(c);
  });
}

// The first active "MainCar", as a player sees it, and the car in it.
slide* Autopilot::playerCar() const {
  for (SceneObject* root : mainCars_)
    if (root->activeInHierarchy()) return root->getComponentInChildren<slide>();
  return nullptr;
}

bool Autopilot::pieceOf(const SceneObject& o, float skill, Piece& piece) {
  const float value = tagValue(o.tag());
  if (value == 0 || !o.activeInHierarchy()) return false;
  const BoxCollider* box = enabledBox(o);
  if (!box) return false;
  pieceBox(placed(o, *box), o.getComponentInParent<rotate>(), skill, piece.min, piece.max);
  if (value < 0) closeSky(o, piece.max);
  piece.value = value;
  return true;
}

Autopilot::Shape Autopilot::plan(const CarView& car, Shape now, const std::vector<Piece>& pieces,
                                 float room) {
  // Every drag's shape and score; each piece adds its worth to the shapes that meet it, in
  // piece order, as if the shapes were scored one after another.
  // A drag's shape is worked out where it is needed: at the few drags the halving looks at,
  // and for the best.
  const auto posX = [&](int k) { return std::clamp(now.posX + kGrid.drag[k], kMinX, kMaxX); };
  const auto posY = [&](int k) { return std::clamp(now.posY + kGrid.drag[k], kMinY, kMaxY); };
  std::array<float, kShapes> scores;
  MetDrags met;
  for (const Piece& p : pieces) {
    // Keep clear of what hurts; really touch what is worth taking.
    const float grow = p.value < 0 ? room : -room;
    const float x0 = p.min.x - grow, x1 = p.max.x + grow, y0 = p.min.y - grow, y1 = p.max.y + grow;
    // What does not change with the drag: whether the piece is at the wheels' height, and
    // whether it stands across the body's width.
    const bool wheelHeight = overlaps(car.wheelBottom, car.wheelTop, y0, y1);
    const bool bodyWidth = overlaps(car.x - car.bodyHalf, car.x + car.bodyHalf, x0, x1);
    // The spread and the lift only grow with the drag, so each wheel and the body meet the
    // piece over one run of drags.
    Spans meets;
    if (wheelHeight) {
      const float wh = car.wheelHalf;
      meets.add(firstNot([&](int k) { return !(x0 < car.x + posX(k) + wh); }),
                firstNot([&](int k) { return car.x + posX(k) - wh < x1; }));
      meets.add(firstNot([&](int k) { return !(car.x - posX(k) - wh < x1); }),
                firstNot([&](int k) { return x0 < car.x - posX(k) + wh; }));
    }
    if (bodyWidth)
      meets.add(firstNot([&](int k) { return !(y0 < car.bodyTop + posY(k)); }),
                firstNot([&](int k) { return car.bodyBottom + posY(k) < y1; }));
    meets.addTo(scores.data(), p.value, met);
  }
  // When nothing is met, the drag's cost alone decides: no drag.
  if (met.empty()) return {posX(kSteps), posY(kSteps)};
  Best best;
  int from = 0;
  for (const auto& [begin, end] : met) {
    bestByCost(from, begin, best);
    bestAmong(scores.data(), begin, end, best);
    from = end;
  }
  bestByCost(from, kShapes, best);
  return best.at < 0 ? now : Shape{posX(best.at), posY(best.at)};
}

float Autopilot::aimNoise() {
  const float now = engine_.time();
  if (now >= noiseUntil_) {
    noiseNow_ = skill_.aimError * noise_(random_);
    noiseUntil_ = now + 0.6f;
  }
  return noiseNow_;
}

Autopilot::Shape Autopilot::delayedTarget(Shape target) {
  const float now = engine_.time();
  if (seenCount_ == seen_.size()) {  // full: the oldest is acted on now
    acting_ = seen_[seenHead_].target;
    seenHead_ = (seenHead_ + 1) % seen_.size();
    --seenCount_;
  }
  seen_[(seenHead_ + seenCount_) % seen_.size()] = {now, target};
  ++seenCount_;
  while (seenCount_ > 0 && seen_[seenHead_].time <= now - skill_.reaction + 1e-5f) {
    acting_ = seen_[seenHead_].target;
    seenHead_ = (seenHead_ + 1) % seen_.size();
    --seenCount_;
  }
  return acting_;
}

Pointer Autopilot::drive(slide& car) {
  const float dt = engine_.deltaTime();
  CarView view;
  if (!gatherPieces(car, view)) return up();
  const Shape now{car.posX, car.posY};
  Shape target = plan(view, now, pieces_, skill_.room);
  const float n = aimNoise();
  target = {std::clamp(target.posX + n, kMinX, kMaxX), std::clamp(target.posY + n, kMinY, kMaxY)};
  const Shape act = delayedTarget(target);

  Pointer p;
  p.held = true;
  if (phase_ != Phase::Driving || !down_) {  // put the finger down; this frame measures no move
    phase_ = Phase::Driving;
    down_ = true;
    at_ = holdPoint(engine_.world());
    p.position = at_;
    return p;
  }
  // While the car bounces from a landing the drag does nothing; a player holds still.
  if (car.susmove) {
    p.position = at_;
    return p;
  }
  // One drag moves both: steer on the spread unless it is pinned at an end, then on the lift.
  const bool spreadFree = act.posX > kMinX && act.posX < kMaxX;
  const float u = spreadFree ? act.posX - now.posX : act.posY - now.posY;
  const float gain = dt * car.rotatespeed;
  float pixels = gain > 0 ? u / gain : 0;
  const float most = skill_.fingerSpeed * dt;
  pixels = std::clamp(pixels, -most, most);
  const float next = at_.x + pixels;
  if (next < kEdge || next > kCanvasWidth - kEdge) {  // out of screen: lift, then start again
    down_ = false;
    return up();
  }
  at_.x = next;
  p.position = at_;
  return p;
}

}  // namespace axle
