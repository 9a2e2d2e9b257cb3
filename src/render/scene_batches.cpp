#include "render/scene_batches.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/camera.h"
#include "platform/mesh_renderer.h"
#include "platform/particle_effect.h"
#include "platform/scene_object.h"
#include "platform/world.h"
#include "render/particle_burst.h"
#include "render/theme.h"
#include "shared/scene_names.h"

namespace axle {

namespace {

glm::vec3 toGlm(Vec3 v) { return {v.x, v.y, v.z}; }

// Applied to a point, this scales first, then rotates, then moves. glm's quaternion constructor
// takes w first.
glm::mat4 localMatrix(const Transform& t) {
  const Quat q = t.localRotation();
  return glm::scale(glm::translate(glm::mat4(1.0f), toGlm(t.localPosition())) *
                        glm::mat4_cast(glm::quat(q.w, q.x, q.y, q.z)),
                    toGlm(t.localScale()));
}

glm::mat4 eulerMatrix(Vec3 degrees) {
  const Quat q = Quat::euler(degrees);
  return glm::mat4_cast(glm::quat(q.w, q.x, q.y, q.z));
}

// Whether the segment from a to b (in world space) passes through the unit box of `m`.
bool segmentHitsBox(const glm::mat4& m, const glm::vec3& a, const glm::vec3& b) {
  if (std::abs(glm::determinant(glm::mat3(m))) < 1e-6f) return false;
  const glm::mat4 inv = glm::inverse(m);
  const glm::vec3 p = glm::vec3(inv * glm::vec4(a, 1));
  const glm::vec3 d = glm::vec3(inv * glm::vec4(b, 1)) - p;
  float t0 = 0, t1 = 1;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < 1e-9f) {
      if (p[i] < -0.5f || p[i] > 0.5f) return false;
      continue;
    }
    float ta = (-0.5f - p[i]) / d[i], tb = (0.5f - p[i]) / d[i];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 > t1) return false;
  }
  return true;
}

// Of the sphere round a unit box placed by `m`.
float radiusOf(const glm::mat4& m) {
  return 0.5f *
         std::sqrt(glm::dot(glm::vec3(m[0]), glm::vec3(m[0])) + glm::dot(glm::vec3(m[1]), glm::vec3(m[1])) +
                   glm::dot(glm::vec3(m[2]), glm::vec3(m[2])));
}

glm::vec3 mixColor(glm::vec3 a, glm::vec3 b, float t) { return a + (b - a) * t; }

// A gate's sign stands on posts down to the gate's ground, its own height below it.
Look lookOfRenderer(const SceneObject& o, const MeshRenderer& r) {
  if (const GateSign sign =
          gateSignOf(o.parent() ? std::string_view(o.parent()->name()) : "", r.material.name);
      sign != GateSign::None)
    return gateSignLook(sign, r.size, o.transform().localPosition().y);
  return lookFor(r.shape, r.material.name, r.size);
}

}  // namespace

void SceneBatches::rebuild(const World& world) {
  looks_.clear();
  players_.clear();
  world.forEachObject([&](const SceneObject& o) {
    if (o.tag() == tags::kPlayer) players_.push_back(&o);
    for (const auto& c : o.components())
      if (auto* r = dynamic_cast<const MeshRenderer*>(c.get())) looks_.push_back({r, lookOfRenderer(o, *r)});
  });
  std::sort(looks_.begin(), looks_.end(),
            [](const Entry& a, const Entry& b) { return a.renderer < b.renderer; });
  theme_ = &themeOf(world);
  scenery_.clear();
  sceneryPlaced_ = false;
}

const Look& SceneBatches::lookOf(const MeshRenderer& renderer) const {
  const auto it = std::lower_bound(looks_.begin(), looks_.end(), &renderer,
                                   [](const Entry& e, const MeshRenderer* r) { return e.renderer < r; });
  static const Look kPlainBox = lookFor("box", "", Vec3::one());
  return it != looks_.end() && it->renderer == &renderer ? it->look : kPlainBox;
}

void SceneBatches::gather(const World& world, float now, const glm::vec3* seenFrom,
                          const glm::mat4* viewProjection) {
  const bool changed = &world != world_ || world.structureVersion() != version_;
  if (changed) {
    world_ = &world;
    version_ = world.structureVersion();
    rebuild(world);
  }
  for (auto& b : batches_) b.clear();
  sparks_.clear();
  cameras_.clear();
  car_ = nullptr;
  for (const SceneObject* p : players_) {
    if (!p->activeInHierarchy()) continue;
    car_ = p->parent() ? p->parent() : p;
    carAt_ = toGlm(p->transform().position());
    break;
  }
  culling_ = seenFrom != nullptr;
  framed_ = culling_ && viewProjection != nullptr;
  if (framed_) {
    // The planes of the clip volume's sides and near end, from the matrix's rows.
    const glm::mat4& v = *viewProjection;
    const glm::vec4 x(v[0][0], v[1][0], v[2][0], v[3][0]), y(v[0][1], v[1][1], v[2][1], v[3][1]),
        z(v[0][2], v[1][2], v[2][2], v[3][2]), w(v[0][3], v[1][3], v[2][3], v[3][3]);
    frustum_ = {w + x, w - x, w + y, w - y, w + z};
    for (glm::vec4& plane : frustum_) plane /= std::max(glm::length(glm::vec3(plane)), 1e-12f);
  }
  const glm::vec3 eye = seenFrom ? *seenFrom : glm::vec3(0);
  eye_ = eye;
  fading_ = culling_ && car_ != nullptr && glm::length(eye - carAt_) < 200.0f;
  // The sun's map covers the track ahead of the car (or of the camera when there is none).
  shadowCentre_ = car_ ? carAt_ : eye;
  glm::vec3 ahead = shadowCentre_ - eye;
  ahead.y = 0;
  if (glm::length(ahead) > 1e-3f) shadowCentre_ += glm::normalize(ahead) * kShadowAhead;
  shadowCentre_.y = 0;
  roads_.clear();
  grounds_.clear();
  covers_.clear();
  sawRoad_ = false;
  roadEnd_ = 0;
  for (const auto& root : world.roots()) visit(*root, glm::mat4(1.0f), now, false);
  // The highest road surfaces first: what they cover below them is then never shaded.
  std::stable_sort(roads_.begin(), roads_.end(), [](const Road& a, const Road& b) {
    return a.model[3].y + std::abs(a.model[1].y) * 0.5f > b.model[3].y + std::abs(b.model[1].y) * 0.5f;
  });
  for (const Road& road : roads_) addRoad(road.model, road.color, road.color.a < 1);
  feedback_.update(world, now);
  addPops();
  if (!sceneryPlaced_) {
    // A scene with a road gets the land and the scenery along it, once.
    sceneryPlaced_ = true;
    if (sawRoad_) addScenery(roadEnd_);
  }
  for (const auto& [b, m] : scenery_) {
    const glm::vec3 centre(m.model[3]);
    const float radius = radiusOf(m.model);
    if (!beyondFog(centre, radius) && !outsideView(centre, radius))
      batches_[static_cast<std::size_t>(b)].push_back(m);
  }
  findShadowGround();
}

void SceneBatches::addGround(const glm::mat4& m) {
  const float det = glm::determinant(glm::mat3(m));
  if (std::abs(det) < 1e-9f || glm::length(glm::vec3(m[3]) - shadowCentre_) - radiusOf(m) > kShadowReach)
    return;
  // The top face's normal: the cofactor of the y axis.
  const glm::vec3 normal = glm::normalize(glm::cross(glm::vec3(m[2]), glm::vec3(m[0])) / det);
  // Not a floor: a wall, something upside down, a plank or a beam too narrow to stand on.
  constexpr float kNarrowest = 2.0f;
  if (normal.y < 0.3f || glm::length(glm::vec3(m[0])) < kNarrowest ||
      glm::length(glm::vec3(m[2])) < kNarrowest)
    return;
  grounds_.push_back({glm::inverse(m), m, normal});
}

// Each caster's shadow falls on the highest floor (a road's or a block's top) under its centre
// and below it.
void SceneBatches::findShadowGround() {
  for (int p = 0; p < static_cast<int>(Primitive::Count); ++p)
    for (bool mirrored : {false, true})
      for (bool seeThrough : {false, true})
        for (MeshInstance& m : batches_[static_cast<std::size_t>(
                 batchIndex(static_cast<Primitive>(p), mirrored, seeThrough, true))])
          m.ground = groundUnder(glm::vec3(m.model[3]));
}

glm::vec4 SceneBatches::groundUnder(const glm::vec3& at) const {
  glm::vec4 best(0);
  float highest = -1e30f;
  for (const Ground& g : grounds_) {
    const glm::vec3 local(g.toLocal * glm::vec4(at, 1));
    if (std::abs(local.x) > 0.5f || std::abs(local.z) > 0.5f) continue;
    const glm::vec3 top(g.model * glm::vec4(local.x, 0.5f, local.z, 1));
    if (top.y <= at.y && top.y > highest) {
      highest = top.y;
      best = glm::vec4(g.normal, glm::dot(g.normal, top));
    }
  }
  return best;
}

bool SceneBatches::carPosition(glm::vec3& at) const {
  if (!car_) return false;
  at = carAt_;
  return true;
}

std::size_t SceneBatches::instanceCount() const {
  std::size_t n = 0;
  for (const auto& b : batches_) n += b.size();
  return n;
}

void SceneBatches::visit(const SceneObject& object, const glm::mat4& parent, float now, bool inCar) {
  if (!object.activeSelf()) return;
  inCar = inCar || &object == car_;
  const bool wasOtherView = inOtherView_;
  const glm::mat4 model = parent * localMatrix(object.transform());
  for (const auto& c : object.components()) {
    if (!c->enabled()) continue;
    if (auto* r = dynamic_cast<const MeshRenderer*>(c.get())) {
      addRenderer(*r, model, inCar);
    } else if (auto* p = dynamic_cast<const ParticleEffect*>(c.get()); p && p->isPlaying()) {
      addSparks(*p, model, now);
    } else if (auto* camera = dynamic_cast<const Camera*>(c.get())) {
      cameras_.push_back(camera);
      // What another camera shows (the skin offer's showcase) is far from the main view:
      // it is never left out for the main camera's fog.
      if (object.tag() != "MainCamera") inOtherView_ = true;
    }
  }
  for (std::size_t i = 0; i < object.childCount(); ++i) visit(*object.child(i), model, now, inCar);
  inOtherView_ = wasOtherView;
}

void SceneBatches::push(Primitive p, const glm::mat4& m, glm::vec4 color, const Look& look, bool fadeable) {
  // Past the fog's end nothing shows; the sun's map only needs what stands on its square.
  if (look.pattern == Pattern::Road) {
    // The rival's lane meets the road at the same height; sunk by a few millimetres, the road
    // wins where they overlap instead of both flickering in thin lines.
    constexpr float kLaneSink = 0.004f;
    roads_.push_back({look.role == ThemeRole::RivalRoad
                          ? glm::translate(glm::mat4(1.0f), glm::vec3(0, -kLaneSink, 0)) * m
                          : m,
                      color});
    return;
  }
  const glm::vec3 centre(m[3]);
  const float radius = radiusOf(m);
  if (beyondFog(centre, radius)) return;
  // Small parts (eyes, lamps, badges) lie in their body's shadow anyway.
  const bool casts = look.castsShadow && radius >= kSmallestCaster &&
                     glm::length(centre - shadowCentre_) - radius < kShadowReach;
  if (p == Primitive::Box && look.bevel <= 0) p = Primitive::Block;
  bool seeThrough = color.a < 1;
  if (!seeThrough && fadeable && fading_ && segmentHitsBox(m, eye_, carAt_ + (eye_ - carAt_) * 0.12f)) {
    seeThrough = true;
    color.a = kFadedAlpha;
  }
  if (p == Primitive::Block && !seeThrough && !inCar_) addGround(m);
  if (!casts && outsideView(centre, radius)) return;
  const bool mirrored = glm::determinant(glm::mat3(m)) < 0;
  const float glow = look.pattern == Pattern::Windows ? 1.0f : 0.0f;
  batches_[static_cast<std::size_t>(batchIndex(p, mirrored, seeThrough, casts))].push_back(
      {m, color, {p == Primitive::Box ? look.bevel : -1.0f, static_cast<float>(look.pattern), glow, 0}});
}

// The unit box's extent along x and z in the world, and its top.
SceneBatches::Footprint SceneBatches::footprintOf(const glm::mat4& m) {
  const glm::vec3 c(m[3]), a(m[0]), b(m[1]), d(m[2]);
  const float dx = 0.5f * (std::abs(a.x) + std::abs(b.x) + std::abs(d.x));
  const float dz = 0.5f * (std::abs(a.z) + std::abs(b.z) + std::abs(d.z));
  return {c.x - dx, c.x + dx, c.z - dz, c.z + dz,
          c.y + 0.5f * (std::abs(a.y) + std::abs(b.y) + std::abs(d.y))};
}

bool SceneBatches::coveredFrom(const Footprint& f, float below) const {
  constexpr float kEps = 1e-3f;
  for (const Footprint& c : covers_)
    if (c.top > below + kEps && c.x0 <= f.x0 + kEps && c.x1 >= f.x1 - kEps && c.z0 <= f.z0 + kEps &&
        c.z1 >= f.z1 - kEps)
      return true;
  return false;
}

bool SceneBatches::beyondFog(const glm::vec3& centre, float radius) const {
  return culling_ && !inOtherView_ && glm::length(centre - eye_) - radius > theme_->fogEnd;
}

bool SceneBatches::outsideView(const glm::vec3& centre, float radius) const {
  if (!framed_ || inOtherView_) return false;
  // A metre to spare: a hit's shake moves the view a little after the gathering.
  constexpr float kSpare = 1.0f;
  for (const glm::vec4& plane : frustum_)
    if (glm::dot(glm::vec3(plane), centre) + plane.w < -radius - kSpare) return true;
  return false;
}

void SceneBatches::pushPiece(const glm::mat4& m, const glm::vec4& color, bool seeThrough) {
  const glm::vec3 centre(m[3]);
  const float radius = radiusOf(m);
  if (beyondFog(centre, radius) || outsideView(centre, radius)) return;
  const bool mirrored = glm::determinant(glm::mat3(m)) < 0;
  batches_[static_cast<std::size_t>(batchIndex(Primitive::Plane, mirrored, seeThrough, false))].push_back(
      {m, color, {-1.0f, static_cast<float>(Pattern::None), 0, 0}});
}

// A road block (its unit box placed by `m`, across along x, along z) as flat pieces, each lit
// and fogged at its corners: the top in lengths of kRoadPiece metres, white edge lines and a
// dashed centre line just above it, and red and white kerbs a metre long on the sides and ends
// that face the camera. The dashes and kerbs follow the world's z, so they run on from block to
// block.
void SceneBatches::addRoad(const glm::mat4& m, const glm::vec4& color, bool seeThrough) {
  const glm::vec3 across(m[0]), up(m[1]), along(m[2]), centre(m[3]);
  const float width = glm::length(across), height = glm::length(up), length = glm::length(along);
  if (width < 1e-4f || height < 1e-4f || length < 1e-4f) return;
  sawRoad_ = true;
  roadEnd_ = std::max(roadEnd_, centre.z + std::abs(along.z) * 0.5f);
  if (beyondFog(centre, radiusOf(m))) return;
  addGround(m);
  const Footprint own = footprintOf(m);

  constexpr float kLift = 0.006f;     // metres the marks stand above the surface
  constexpr float kFlatBand = 0.05f;  // a road thinner than this shows no kerbs
  const float lift = 0.5f + kLift / height;
  const glm::vec4 white(0.97f, 0.97f, 0.97f, color.a);
  const glm::vec4 red(0.9f, 0.15f, 0.15f, color.a);
  const glm::vec4 dashColor(glm::mix(glm::vec3(color), glm::vec3(white), 0.8f), color.a);
  // A strip on the top from z0 to z1 (the unit box's z), `w` wide (of the width) at x.
  // What a higher road covers is never seen.
  auto strip = [&](float x, float y, float w, float z0, float z1, const glm::vec4& c) {
    const glm::mat4 piece =
        glm::scale(glm::translate(m, glm::vec3(x, y, (z0 + z1) * 0.5f)), glm::vec3(w, 1, z1 - z0));
    if (!coveredFrom(footprintOf(piece), own.top)) pushPiece(piece, c, seeThrough);
  };
  const int pieces = std::max(1, static_cast<int>(std::ceil(length / kRoadPiece)));
  auto pieceStart = [&](int i) { return -0.5f + static_cast<float>(i) / static_cast<float>(pieces); };
  for (int i = 0; i < pieces; ++i) strip(0, 0.5f, 1, pieceStart(i), pieceStart(i + 1), color);
  if (width > 1.2f)
    for (float side : {-1.0f, 1.0f}) {
      const float x = side * (0.5f - 0.375f / width);
      for (int i = 0; i < pieces; ++i) strip(x, lift, 0.25f / width, pieceStart(i), pieceStart(i + 1), white);
    }
  // From world z to the unit box's z along its length (a road that runs along x has no dashes
  // and one kerb colour a side).
  const bool runsAlongZ = std::abs(along.z) > 0.5f * length;
  const float zFrom = centre.z - std::abs(along.z) * 0.5f, zTo = centre.z + std::abs(along.z) * 0.5f;
  auto unitZ = [&](float z) { return (z - centre.z) / along.z; };
  if (width >= 6.0f && runsAlongZ)
    for (float z = std::floor(zFrom / 6.0f) * 6.0f; z < zTo; z += 6.0f) {
      const float z0 = std::max(z, zFrom), z1 = std::min(z + 3.0f, zTo);
      if (z1 > z0)
        strip(0, lift, 0.24f / width, std::min(unitZ(z0), unitZ(z1)), std::max(unitZ(z0), unitZ(z1)),
              dashColor);
    }
  auto kerbAt = [&](float z) {
    return std::fmod(z * 0.5f - std::floor(z * 0.5f), 1.0f) < 0.5f ? red : white;
  };
  auto faces = [&](const glm::vec3& at, const glm::vec3& outward) {
    return !culling_ || glm::dot(outward, eye_ - at) > 0;
  };
  // The ends: one kerb colour each. A flat band laid on another road has no end face to paint:
  // its kerb would read as a dashed line across the road.
  if (height >= kFlatBand)
    for (float end : {-1.0f, 1.0f}) {
      const glm::vec3 at = centre + along * (0.5f * end);
      if (!faces(at, along * end)) continue;
      glm::mat4 e = glm::translate(m, glm::vec3(0, 0, 0.5f * end));
      e = glm::rotate(e, glm::radians(90.0f * end), glm::vec3(1, 0, 0));
      pushPiece(e, kerbAt(at.z), seeThrough);
    }
  covers_.push_back(own);
  if (height < kFlatBand || !runsAlongZ) return;
  for (float side : {-1.0f, 1.0f}) {
    if (!faces(centre + across * (0.5f * side), across * side)) continue;
    const glm::mat4 s = glm::rotate(glm::translate(m, glm::vec3(0.5f * side, 0, 0)),
                                    glm::radians(-90.0f * side), glm::vec3(0, 0, 1));
    for (float z = std::floor(zFrom); z < zTo; z += 1.0f) {
      const float z0 = std::max(z, zFrom), z1 = std::min(z + 1.0f, zTo);
      if (z1 <= z0) continue;
      const float u0 = std::min(unitZ(z0), unitZ(z1)), u1 = std::max(unitZ(z0), unitZ(z1));
      pushPiece(glm::scale(glm::translate(s, glm::vec3(0, 0, (u0 + u1) * 0.5f)), glm::vec3(1, 1, u1 - u0)),
                kerbAt(z), seeThrough);
    }
  }
}

void SceneBatches::addRenderer(const MeshRenderer& renderer, const glm::mat4& model, bool inCar) {
  const Color c = renderer.material.color;
  if (c.a <= 0) return;
  const Look& look = lookOf(renderer);
  glm::vec3 own{c.r, c.g, c.b};
  const Theme& t = *theme_;
  switch (look.role) {
    case ThemeRole::Road:
      own = t.road;
      break;
    case ThemeRole::RoadAlt:
      own = t.roadAlt;
      break;
    case ThemeRole::RivalRoad:
      own = mixColor(t.roadAlt, {0.85f, 0.3f, 0.3f}, 0.35f);
      break;
    case ThemeRole::Prop:
      own = mixColor(own, t.propTint, 0.2f);
      break;
    case ThemeRole::None:
      break;
  }
  const glm::vec3 size = toGlm(renderer.size);
  inCar_ = inCar;
  for (int i = 0; i < look.count; ++i) {
    const LookPart& part = look.parts[i];
    glm::mat4 m = glm::translate(model, toGlm(part.centre) * size);
    if (part.rotation.x != 0 || part.rotation.y != 0 || part.rotation.z != 0)
      m = m * eulerMatrix(part.rotation);
    m = glm::scale(m, toGlm(part.size) * size);
    const glm::vec4 color =
        part.color.a < 0 ? glm::vec4(own, c.a) : glm::vec4(part.color.r, part.color.g, part.color.b, c.a);
    push(part.primitive, m, color, look, !inCar && look.castsShadow);
  }
}

void SceneBatches::addSparks(const ParticleEffect& effect, const glm::mat4& model, float now) {
  // Only the object's position is used: sparks rise along world Y and keep their size however the
  // object is turned or scaled.
  const glm::vec3 origin(model[3]);
  const Color c = effect.color;
  forEachSpark(effect.looping, effect.duration, effect.rate, now - effect.startedAt(), [&](const Spark& s) {
    sparks_.push_back({origin + toGlm(s.offset), s.size, {c.r, c.g, c.b, c.a * s.alpha}});
  });
}

void SceneBatches::addPops() {
  feedback_.forEachPop([&](const glm::vec3& centre, Color c, float age) {
    forEachPopSpark(age, [&](const PopSpark& s) {
      sparks_.push_back({centre + s.offset, s.size, {c.r, c.g, c.b, c.a * s.alpha}});
    });
  });
}

// The land either side of the track and the theme's scenery along it, a little way off the
// road and the rival's lane, the same for every frame of the scene.
void SceneBatches::addScenery(float trackEnd) {
  const Theme& t = *theme_;
  Look flat;
  flat.castsShadow = false;
  auto place = [&](Primitive p, glm::vec3 centre, glm::vec3 size, glm::vec3 color, const Look& look,
                   float turn = 0) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), centre);
    if (turn != 0) m = glm::rotate(m, glm::radians(turn), glm::vec3(0, 0, 1));
    m = glm::scale(m, size);
    if (p == Primitive::Box && look.bevel <= 0) p = Primitive::Block;
    scenery_.push_back({batchIndex(p, false, false, false),
                        {m,
                         glm::vec4(color, 1),
                         {p == Primitive::Box ? look.bevel : -1.0f, static_cast<float>(look.pattern),
                          look.pattern == Pattern::Windows ? 1.0f : 0.0f, 0}}});
  };
  const float from = -80, to = trackEnd + 260;
  // The land in tiles, so their corners (where it is lit and fogged) are never far apart;
  // each a little lighter or darker than the next.
  // None under a road that runs the tile's whole length: it would never be seen.
  constexpr float kTile = 40, kLand = -0.6f;
  std::vector<std::pair<float, float>> open;
  for (float z = from - 200; z < to + 200; z += kTile) {
    open.assign(1, {-220.0f, 220.0f});
    for (const Road& road : roads_) {
      const Footprint f = footprintOf(road.model);
      if (f.z0 > z || f.z1 < z + kTile || f.top < kLand) continue;
      for (std::size_t i = open.size(); i-- > 0;) {
        const auto [a, b] = open[i];
        if (f.x1 <= a || f.x0 >= b) continue;
        open.erase(open.begin() + static_cast<std::ptrdiff_t>(i));
        if (f.x0 > a) open.push_back({a, f.x0});
        if (f.x1 < b) open.push_back({f.x1, b});
      }
    }
    for (const auto& [a, b] : open)
      for (float x = a; x < b; x += kTile) {
        const float w = std::min(kTile, b - x);
        const float shade =
            0.95f + 0.08f * unitHash(static_cast<std::uint32_t>((z + 1000) * 7 + std::floor(x)));
        place(Primitive::Plane, {x + w * 0.5f, kLand, z + kTile * 0.5f}, {w, 0, kTile}, t.land * shade, flat);
      }
  }
  Look solid;
  solid.castsShadow = false;
  solid.bevel = 0.3f;
  Look windows;
  windows.castsShadow = false;
  windows.pattern = Pattern::Windows;
  int n = 0;
  for (float z = from; z < to; z += 11.0f) {
    for (float side : {-1.0f, 1.0f}) {
      const auto i = static_cast<std::uint32_t>(n++);
      const float r0 = unitHash(i * 4 + 1), r1 = unitHash(i * 4 + 2), r2 = unitHash(i * 4 + 3);
      // The rival's lane runs at x 7 to 11: keep clear of both.
      const float x = side < 0 ? -(10 + r0 * 36) : 17 + r0 * 36;
      const float zz = z + r1 * 8;
      const float s = 0.7f + r2 * 0.8f;
      const float tone = 0.85f + 0.3f * r1;
      switch (t.scenery) {
        case Scenery::Trees:
          place(Primitive::Cylinder, {x, 1.2f * s - 0.6f, zz}, {0.5f * s, 2.4f * s, 0.5f * s},
                {0.45f, 0.3f, 0.18f}, solid);
          place(Primitive::Gem, {x, 3.0f * s - 0.6f, zz}, {3.2f * s, 3.4f * s, 3.2f * s},
                glm::vec3(0.22f, 0.62f, 0.2f) * tone, solid, 180);
          break;
        case Scenery::Cacti:
          if (r2 > 0.5f) {
            place(Primitive::Box, {x, 0.2f, zz}, {2.2f * s, 1.2f * s, 1.8f * s},
                  glm::vec3(0.78f, 0.55f, 0.35f) * tone, solid);
            break;
          }
          place(Primitive::Box, {x, 1.6f * s - 0.6f, zz}, {0.7f * s, 3.2f * s, 0.7f * s}, {0.25f, 0.6f, 0.3f},
                solid);
          place(Primitive::Box, {x + 0.7f * s, 2.0f * s - 0.6f, zz}, {0.5f * s, 1.4f * s, 0.5f * s},
                {0.25f, 0.6f, 0.3f}, solid);
          place(Primitive::Box, {x - 0.65f * s, 1.4f * s - 0.6f, zz}, {0.5f * s, 1.1f * s, 0.5f * s},
                {0.25f, 0.6f, 0.3f}, solid);
          break;
        case Scenery::Pines:
          place(Primitive::Cylinder, {x, 0.2f, zz}, {0.5f * s, 1.6f * s, 0.5f * s}, {0.4f, 0.28f, 0.2f},
                solid);
          place(Primitive::Cone, {x, 2.2f * s - 0.6f, zz}, {3.0f * s, 3.2f * s, 3.0f * s},
                glm::vec3(0.12f, 0.4f, 0.3f) * tone, solid);
          place(Primitive::Cone, {x, 3.8f * s - 0.6f, zz}, {2.0f * s, 2.4f * s, 2.0f * s},
                {0.92f, 0.95f, 1.0f}, solid);
          break;
        case Scenery::Rocks:
          place(Primitive::Box, {x, 3.0f * s * (0.5f + r1) - 0.6f, zz},
                {4.0f * s, 6.0f * s * (0.5f + r1), 4.5f * s}, glm::vec3(0.72f, 0.36f, 0.22f) * tone, solid);
          break;
        case Scenery::Palms:
          for (int k = 0; k < 3; ++k)
            place(Primitive::Cylinder,
                  {x + side * 0.25f * static_cast<float>(k) * s, (0.9f + 1.8f * k) * s - 0.6f, zz},
                  {0.4f * s, 1.9f * s, 0.4f * s}, {0.62f, 0.45f, 0.28f}, solid,
                  -side * 8.0f * static_cast<float>(k));
          for (float leaf : {-1.0f, 1.0f}) {
            place(Primitive::Sphere, {x + side * 0.6f * s + leaf * 1.1f * s, 5.3f * s - 0.6f, zz},
                  {2.6f * s, 0.35f * s, 0.9f * s}, {0.2f, 0.65f, 0.3f}, solid, leaf * 15);
            place(Primitive::Sphere, {x + side * 0.6f * s, 5.3f * s - 0.6f, zz + leaf * 1.1f * s},
                  {0.9f * s, 0.35f * s, 2.6f * s}, {0.18f, 0.6f, 0.28f}, solid);
          }
          break;
        case Scenery::Towers: {
          const float h = 8 + 22 * r2;
          place(Primitive::Box, {x * 1.2f, h * 0.5f - 0.6f, zz}, {6, h, 6},
                glm::vec3(0.16f, 0.15f, 0.26f) * tone, windows);
          break;
        }
      }
    }
  }
}

}  // namespace axle
