// The main camera's view and projection. The world is left-handed (Y up, +X right, +Z
// forward) and so is view space: the camera looks along its own +Z, with +X to the right of
// the picture and +Y up. Depth maps to OpenGL's [-1, 1].
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace axle {

class Camera;

struct CameraView {
  glm::mat4 viewProjection{1.0f};
  glm::vec3 right{1, 0, 0};  // the camera's axes in the world, for billboards
  glm::vec3 up{0, 1, 0};
  glm::vec3 forward{0, 0, 1};
  glm::vec3 eye{0, 0, 0};  // where the camera stands
};

// `aspect` is width / height of the picture.
CameraView cameraView(const Camera& camera, float aspect);

// Moves the view's eye by `offset` along its own right and up axes (a shake of the drawn
// picture only: the camera itself stays where the game put it).
void shake(CameraView& view, const glm::vec3& offset);

}  // namespace axle
