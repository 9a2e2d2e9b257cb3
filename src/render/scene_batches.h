// What the 3D pass draws this frame, gathered from the world without touching OpenGL: one
// instance list per primitive, split into solid and see-through (colour alpha below 1) and
// into ordinary and mirrored transforms (a negative scale turns the triangles' winding), plus
// the sparks of the playing particle effects, and the enabled cameras met on the way (a second
// one draws over the main view). The lists keep their capacity from frame to
// frame, so gathering allocates nothing once the scene has been seen.
#pragma once

#include <array>
#include <glm/mat4x4.hpp>
#include <vector>

#include "render/primitive_meshes.h"

namespace axle {

class Camera;
class MeshRenderer;
class ParticleEffect;
class SceneObject;
class World;

struct MeshInstance {
  glm::mat4 model;
  glm::vec4 color;
};

struct SparkInstance {
  glm::vec3 centre;
  float size;
  glm::vec4 color;
};

class SceneBatches {
 public:
  static constexpr int kBatches = static_cast<int>(Primitive::Count) * 4;
  static int batchIndex(Primitive p, bool mirrored, bool seeThrough) {
    return static_cast<int>(p) * 4 + (mirrored ? 2 : 0) + (seeThrough ? 1 : 0);
  }

  // Every enabled MeshRenderer, playing ParticleEffect and Camera on an active object.
  void gather(const World& world, float now);

  const std::vector<MeshInstance>& batch(int index) const {
    return batches_[static_cast<std::size_t>(index)];
  }
  const std::vector<MeshInstance>& batch(Primitive p, bool mirrored, bool seeThrough) const {
    return batch(batchIndex(p, mirrored, seeThrough));
  }
  const std::vector<SparkInstance>& sparks() const { return sparks_; }
  // In scene order.
  const std::vector<const Camera*>& cameras() const { return cameras_; }
  std::size_t instanceCount() const;

 private:
  void visit(const SceneObject& object, const glm::mat4& parent, float now);
  void addRenderer(const MeshRenderer& renderer, const glm::mat4& model);
  void addSparks(const ParticleEffect& effect, const glm::mat4& model, float now);

  std::array<std::vector<MeshInstance>, kBatches> batches_;
  std::vector<SparkInstance> sparks_;
  std::vector<const Camera*> cameras_;
};

}  // namespace axle
