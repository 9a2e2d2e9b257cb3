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

namespace axle {

namespace {

glm::vec3 toGlm(Vec3 v) { return {v.x, v.y, v.z}; }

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
    if (o.tag() == "Player") players_.push_back(&o);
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

void SceneBatches::gather(const World& world, float now, const glm::vec3* seenFrom) {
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
  const glm::vec3 eye = seenFrom ? *seenFrom : glm::vec3(0);
  eye_ = eye;
  fading_ = culling_ && car_ != nullptr && glm::length(eye - carAt_) < 200.0f;
  // The sun's map covers the track ahead of the car (or of the camera when there is none).
  shadowCentre_ = car_ ? carAt_ : eye;
  glm::vec3 ahead = shadowCentre_ - eye;
  ahead.y = 0;
  if (glm::length(ahead) > 1e-3f) shadowCentre_ += glm::normalize(ahead) * kShadowAhead;
  shadowCentre_.y = 0;
  for (const auto& root : world.roots()) visit(*root, glm::mat4(1.0f), now, false);
  feedback_.update(world, now);
  addPops();
  if (!sceneryPlaced_) {
    // A scene with a road gets the land and the scenery along it, once.
    sceneryPlaced_ = true;
    float trackEnd = 0;
    bool road = false;
    for (const auto& list : batches_)
      for (const MeshInstance& m : list)
        if (m.style.y == static_cast<float>(Pattern::Road)) {
          road = true;
          trackEnd = std::max(trackEnd, m.model[3].z + std::abs(m.model[2].z) * 0.5f);
        }
    if (road) addScenery(trackEnd);
  }
  for (const auto& [b, m] : scenery_) batches_[static_cast<std::size_t>(b)].push_back(m);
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
  const glm::vec3 centre(m[3]);
  const float radius = 0.5f * std::sqrt(glm::dot(glm::vec3(m[0]), glm::vec3(m[0])) +
                                        glm::dot(glm::vec3(m[1]), glm::vec3(m[1])) +
                                        glm::dot(glm::vec3(m[2]), glm::vec3(m[2])));
  if (culling_ && !inOtherView_ && glm::length(centre - eye_) - radius > theme_->fogEnd) return;
  const bool casts = look.castsShadow && glm::length(centre - shadowCentre_) - radius < kShadowReach;
  if (p == Primitive::Box && look.bevel <= 0) p = Primitive::Block;
  bool seeThrough = color.a < 1;
  if (!seeThrough && fadeable && fading_ && segmentHitsBox(m, eye_, carAt_ + (eye_ - carAt_) * 0.12f)) {
    seeThrough = true;
    color.a = kFadedAlpha;
  }
  const bool mirrored = glm::determinant(glm::mat3(m)) < 0;
  const float glow = look.pattern == Pattern::Windows ? 1.0f : 0.0f;
  batches_[static_cast<std::size_t>(batchIndex(p, mirrored, seeThrough, casts))].push_back(
      {m, color, {p == Primitive::Box ? look.bevel : -1.0f, static_cast<float>(look.pattern), glow, 0}});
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
  constexpr float kTile = 40;
  for (float z = from - 200; z < to + 200; z += kTile)
    for (float x = -220; x < 220; x += kTile) {
      const float shade = 0.95f + 0.08f * unitHash(static_cast<std::uint32_t>((z + 1000) * 7 + x));
      place(Primitive::Plane, {x + kTile * 0.5f, -0.6f, z + kTile * 0.5f}, {kTile, 0, kTile}, t.land * shade,
            flat);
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
