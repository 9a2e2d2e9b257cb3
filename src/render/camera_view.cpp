/*
 * Turns a camera's position and rotation into a world-to-clip matrix, which can then be shifted
 * together with its eye.
 */
#include "render/camera_view.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/camera.h"
#include "platform/transform.h"

namespace axle {

CameraView cameraView(const Camera& camera, float aspect) {
  const Transform& t = camera.transform();
  const Vec3 p = t.position();
  const Quat q = t.rotation();
  const glm::mat4 pose =
      glm::translate(glm::mat4(1.0f), {p.x, p.y, p.z}) * glm::mat4_cast(glm::quat(q.w, q.x, q.y, q.z));
  const float fov = std::clamp(camera.fieldOfView, 1.0f, 179.0f) * kDeg2Rad;
  const float nearClip = std::max(camera.nearClip, 1e-3f);
  // Keeps far beyond near, as equal planes would divide by zero: near 0.3 with far 0.1 gives far
  // 0.6.
  const float farClip = std::max(camera.farClip, nearClip * 2);
  CameraView view;
  view.viewProjection = glm::perspectiveLH_NO(fov, aspect, nearClip, farClip) * glm::inverse(pose);
  // The pose holds no scale, so its first three columns are just the rotated axes.
  view.right = glm::vec3(pose[0]);
  view.up = glm::vec3(pose[1]);
  view.forward = glm::vec3(pose[2]);
  view.eye = {p.x, p.y, p.z};
  return view;
}

void shake(CameraView& view, const glm::vec3& offset) {
  if (offset == glm::vec3(0)) return;
  const glm::vec3 move = view.right * offset.x + view.up * offset.y + view.forward * offset.z;
  // Moving the eye by `move` equals moving the world by `-move` first, hence the multiplication on
  // the right.
  view.viewProjection = view.viewProjection * glm::translate(glm::mat4(1.0f), -move);
  view.eye += move;
}

}  // namespace axle
