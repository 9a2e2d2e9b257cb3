/*
 * Flattens the scene tree into lists ready to draw. gather() empties the lists and walks down from
 * each root, carrying the parent's matrix along; visit() then sends each enabled component to the
 * list that fits it. The lists describe the moment of the last gather(), and the camera pointers
 * are borrowed from the world, so use them only while those cameras exist.
 */
#include "render/scene_batches.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/camera.h"
#include "platform/mesh_renderer.h"
#include "platform/particle_effect.h"
#include "platform/scene_object.h"
#include "platform/world.h"
#include "render/particle_burst.h"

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

}  // namespace

void SceneBatches::gather(const World& world, float now) {
  for (auto& b : batches_) b.clear();
  sparks_.clear();
  cameras_.clear();
  for (const auto& root : world.roots()) visit(*root, glm::mat4(1.0f), now);
}

std::size_t SceneBatches::instanceCount() const {
  std::size_t n = 0;
  for (const auto& b : batches_) n += b.size();
  return n;
}

void SceneBatches::visit(const SceneObject& object, const glm::mat4& parent, float now) {
  // Returning here also leaves out the children, so an inactive object hides its whole subtree.
  if (!object.activeSelf()) return;
  const glm::mat4 model = parent * localMatrix(object.transform());
  for (const auto& c : object.components()) {
    if (!c->enabled()) continue;
    if (auto* r = dynamic_cast<const MeshRenderer*>(c.get())) {
      addRenderer(*r, model);
    } else if (auto* p = dynamic_cast<const ParticleEffect*>(c.get()); p && p->isPlaying()) {
      addSparks(*p, model, now);
    } else if (auto* camera = dynamic_cast<const Camera*>(c.get())) {
      cameras_.push_back(camera);
    }
  }
  for (std::size_t i = 0; i < object.childCount(); ++i) visit(*object.child(i), model, now);
}

void SceneBatches::addRenderer(const MeshRenderer& renderer, const glm::mat4& model) {
  const Color c = renderer.material.color;
  if (c.a <= 0) return;
  // Negative scale on one axis or on three mirrors; on two it is just a rotation, so {-1, -1, 1}
  // has determinant 1 and counts as ordinary.
  const bool mirrored = glm::determinant(glm::mat3(model)) < 0;
  const ShapeParts shape = shapeParts(renderer.shape, renderer.size);
  for (int i = 0; i < shape.count; ++i) {
    const ShapePart& part = shape.parts[i];
    // The part's size applies before its offset, so the centre is not stretched by it, while the
    // object's transform acts on both.
    const glm::mat4 m = glm::scale(glm::translate(model, toGlm(part.centre)), toGlm(part.size));
    batches_[static_cast<std::size_t>(batchIndex(part.primitive, mirrored, c.a < 1))].push_back(
        {m, {c.r, c.g, c.b, c.a}});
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

}  // namespace axle
