/*
 * Finds the chase camera by its tag and the wind effect by its name, and reports what is absent.
 */
#include "world/camera_layout_rules.h"

#include "platform/camera.h"
#include "platform/particle_effect.h"
#include "platform/world.h"
#include "shared/layout_checks.h"
#include "shared/scene_names.h"
#include "world/cameramovement.h"

namespace axle {

void checkChaseCameraLayout(const World& scene, std::vector<std::string>& problems) {
  std::vector<SceneObject*> cameras;
  scene.findAllWithTag("MainCamera", cameras);
  if (cameras.size() != 1) {
    problems.push_back("expected one active object tagged \"MainCamera\", found " +
                       std::to_string(cameras.size()));
  } else {
    // Components are tested only when a single object carries the tag; with several it would be
    // unclear which one to test.
    need<Camera>(*cameras.front(), problems);
    need<cameramovement>(*cameras.front(), problems);
  }
  needNamed<ParticleEffect>(scene, names::kCameraWind, "the chase camera", problems);
}

}  // namespace axle
