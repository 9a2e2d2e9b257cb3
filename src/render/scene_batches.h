// What the 3D pass draws this frame, gathered from the world without touching OpenGL: one
// instance list per primitive, split into solid and see-through (colour alpha below 1), into
// shadow casters and the rest, and into ordinary and mirrored transforms (a negative scale
// turns the triangles' winding), plus the sparks of the playing particle effects, and the
// enabled cameras met on the way (a second one draws over the main view).
//
// Each renderer is drawn in its look (scene_looks.h), picked when the scene's structure
// changes, never by name per frame; the level's theme colours the road and the props and
// adds the scenery along the track. A solid shape between the camera and the player's car
// is drawn see-through, so nothing hides the car. The lists keep their capacity from frame to
// frame, so gathering allocates nothing once the scene has been seen.
#pragma once

#include <array>
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <vector>

#include "render/hit_feedback.h"
#include "render/primitive_meshes.h"
#include "render/scene_looks.h"

namespace axle {

class Camera;
class MeshRenderer;
class ParticleEffect;
class SceneObject;
class World;
struct Theme;

struct MeshInstance {
  glm::mat4 model;
  glm::vec4 color;
  glm::vec4 style;  // x: a box's edge radius in metres (-1: not a box), y: pattern (Pattern), z: glow 0..1
  // For a shadow caster, the plane its shadow falls on (n.xyz, d: n . p = d, n pointing up);
  // all zero when nothing lies under it.
  glm::vec4 ground{0};
};

struct SparkInstance {
  glm::vec3 centre;
  float size;
  glm::vec4 color;
};

class SceneBatches {
 public:
  static constexpr int kBatches = static_cast<int>(Primitive::Count) * 8;
  static int batchIndex(Primitive p, bool mirrored, bool seeThrough, bool casts = true) {
    return static_cast<int>(p) * 8 + (casts ? 0 : 4) + (mirrored ? 2 : 0) + (seeThrough ? 1 : 0);
  }
  // See-through shapes drawn in place of solid ones that would hide the car.
  static constexpr float kFadedAlpha = 0.3f;
  // The sun's shadow map is centred this far ahead of the car and reaches this far round.
  static constexpr float kShadowAhead = 18.0f;
  static constexpr float kShadowReach = 40.0f;
  // Shapes smaller than this (the radius round them, in metres) cast no shadow.
  static constexpr float kSmallestCaster = 0.2f;
  // The road is drawn in pieces this long, lit and fogged at their corners.
  static constexpr float kRoadPiece = 6.0f;

  // Every enabled MeshRenderer, playing ParticleEffect and Camera on an active object.
  void gather(const World& world, float now) { gather(world, now, nullptr, nullptr); }
  // Seen from `eye`, where the main camera stands: shapes between it and the car are faded
  // and those past the fog left out.
  void gather(const World& world, float now, const glm::vec3& eye) { gather(world, now, &eye, nullptr); }
  // And through `viewProjection`: shapes outside the picture are left out too, but for the
  // shadow casters (their shadows may fall into it).
  void gather(const World& world, float now, const glm::vec3& eye, const glm::mat4& viewProjection) {
    gather(world, now, &eye, &viewProjection);
  }

  const std::vector<MeshInstance>& batch(int index) const {
    return batches_[static_cast<std::size_t>(index)];
  }
  const std::vector<MeshInstance>& batch(Primitive p, bool mirrored, bool seeThrough,
                                         bool casts = true) const {
    return batch(batchIndex(p, mirrored, seeThrough, casts));
  }
  const std::vector<SparkInstance>& sparks() const { return sparks_; }
  // This frame's flash, shake and pops (the pops are among the sparks).
  const HitFeedback& feedback() const { return feedback_; }
  // In scene order.
  const std::vector<const Camera*>& cameras() const { return cameras_; }
  std::size_t instanceCount() const;
  const Theme& theme() const { return *theme_; }
  // The player's car this frame (its collider's centre), when one is shown.
  bool carPosition(glm::vec3& at) const;
  // Where the sun's shadows are drawn round this frame, on the ground.
  const glm::vec3& shadowCentre() const { return shadowCentre_; }

 private:
  struct Entry {
    const MeshRenderer* renderer;
    Look look;
  };
  void gather(const World& world, float now, const glm::vec3* eye, const glm::mat4* viewProjection);
  void rebuild(const World& world);
  void visit(const SceneObject& object, const glm::mat4& parent, float now, bool inCar);
  void addRenderer(const MeshRenderer& renderer, const glm::mat4& model, bool inCar);
  void addSparks(const ParticleEffect& effect, const glm::mat4& model, float now);
  void push(Primitive p, const glm::mat4& m, glm::vec4 color, const Look& look, bool fadeable);
  const Look& lookOf(const MeshRenderer& renderer) const;
  void addScenery(float trackEnd);
  void addRoad(const glm::mat4& m, const glm::vec4& color, bool seeThrough);
  void pushPiece(const glm::mat4& m, const glm::vec4& color, bool seeThrough);
  bool beyondFog(const glm::vec3& centre, float radius) const;
  bool outsideView(const glm::vec3& centre, float radius) const;
  struct Footprint {
    float x0, x1, z0, z1, top;
  };
  static Footprint footprintOf(const glm::mat4& m);
  // Whether a road above `below` covers all of `f`.
  bool coveredFrom(const Footprint& f, float below) const;
  void addGround(const glm::mat4& m);
  void findShadowGround();
  glm::vec4 groundUnder(const glm::vec3& at) const;

  struct Road {
    glm::mat4 model;
    glm::vec4 color;
  };
  // The top of a road block or a big block near the car: what shadows fall on.
  struct Ground {
    glm::mat4 toLocal;  // world to the block's unit box
    glm::mat4 model;
    glm::vec3 normal;  // of its top, pointing up
  };
  void addPops();

  std::array<std::vector<MeshInstance>, kBatches> batches_;
  std::vector<SparkInstance> sparks_;
  HitFeedback feedback_;
  std::vector<const Camera*> cameras_;
  std::vector<Entry> looks_;                 // sorted by renderer
  std::vector<const SceneObject*> players_;  // the cars' "Player" colliders, any activity
  std::vector<std::pair<int, MeshInstance>> scenery_;
  std::vector<Road> roads_;  // this frame's road blocks, drawn in pieces
  std::vector<Ground> grounds_;
  std::vector<Footprint> covers_;  // the roads drawn so far this frame, the highest first
  bool sawRoad_ = false;
  float roadEnd_ = 0;                 // the far end of the road seen this frame
  const SceneObject* car_ = nullptr;  // this frame's car, its parent of the collider
  glm::vec3 carAt_{0};
  glm::vec3 eye_{0};
  glm::vec3 shadowCentre_{0};
  bool fading_ = false;
  bool inCar_ = false;  // the shapes being added are the player's car's
  bool culling_ = false;
  bool framed_ = false;                 // frustum_ holds this frame's view
  std::array<glm::vec4, 5> frustum_{};  // its sides and near plane, facing in
  bool inOtherView_ = false;            // visiting what a camera other than the main one shows
  bool sceneryPlaced_ = false;
  const Theme* theme_ = nullptr;
  std::uint64_t version_ = ~std::uint64_t{0};
  const World* world_ = nullptr;
};

}  // namespace axle
