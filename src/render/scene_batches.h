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

  // Every enabled MeshRenderer, playing ParticleEffect and Camera on an active object.
  void gather(const World& world, float now) { gather(world, now, nullptr); }
  // Seen from `eye`, where the main camera stands: shapes between it and the car are faded
  // and those past the fog left out.
  void gather(const World& world, float now, const glm::vec3& eye) { gather(world, now, &eye); }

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
  // Where the sun's shadow map is centred this frame, on the ground.
  const glm::vec3& shadowCentre() const { return shadowCentre_; }

 private:
  struct Entry {
    const MeshRenderer* renderer;
    Look look;
  };
  void gather(const World& world, float now, const glm::vec3* eye);
  void rebuild(const World& world);
  void visit(const SceneObject& object, const glm::mat4& parent, float now, bool inCar);
  void addRenderer(const MeshRenderer& renderer, const glm::mat4& model, bool inCar);
  void addSparks(const ParticleEffect& effect, const glm::mat4& model, float now);
  void push(Primitive p, const glm::mat4& m, glm::vec4 color, const Look& look, bool fadeable);
  const Look& lookOf(const MeshRenderer& renderer) const;
  void addScenery(float trackEnd);
  void addPops();

  std::array<std::vector<MeshInstance>, kBatches> batches_;
  std::vector<SparkInstance> sparks_;
  HitFeedback feedback_;
  std::vector<const Camera*> cameras_;
  std::vector<Entry> looks_;                 // sorted by renderer
  std::vector<const SceneObject*> players_;  // the cars' "Player" colliders, any activity
  std::vector<std::pair<int, MeshInstance>> scenery_;
  const SceneObject* car_ = nullptr;  // this frame's car, its parent of the collider
  glm::vec3 carAt_{0};
  glm::vec3 eye_{0};
  glm::vec3 shadowCentre_{0};
  bool fading_ = false;
  bool culling_ = false;
  bool inOtherView_ = false;  // visiting what a camera other than the main one shows
  bool sceneryPlaced_ = false;
  const Theme* theme_ = nullptr;
  std::uint64_t version_ = ~std::uint64_t{0};
  const World* world_ = nullptr;
};

}  // namespace axle
