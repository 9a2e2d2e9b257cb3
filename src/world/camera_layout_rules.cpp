/*
 * Appends a message for each problem with the camera or the wind effect; the two parts are
 * independent, so one run can report both. The camera's components are checked only when exactly
 * one object has the tag, as otherwise there is no single object to inspect. "wind" is looked up
 * by name, as cameramovement::targetfinder does.
 */
#include "world/camera_layout_rules.h"

#include "platform/camera.h"
#include "platform/particle_effect.h"
#include "platform/world.h"
#include "world/cameramovement.h"

namespace axle {

void checkChaseCameraLayout(const World& scene, std::vector<std::string>& problems) {
  std::vector<SceneObject*> cameras;
  scene.findAllWithTag("MainCamera", cameras);
  if (cameras.size() != 1) {
    problems.push_back("expected one active object tagged \"MainCamera\", found " +
                       std::to_string(cameras.size()));
  } else {
    const SceneObject& camera = *cameras.front();
    if (!camera.getComponent<Camera>()) problems.push_back(camera.path() + ": missing a Camera");
    if (!camera.getComponent<cameramovement>())
      problems.push_back(camera.path() + ": missing a cameramovement");
  }
  const SceneObject* wind = scene.find("wind");
  if (!wind) {
    problems.push_back("no active object named \"wind\"");
  } else if (!wind->getComponent<ParticleEffect>()) {
    problems.push_back(wind->path() + ": missing a ParticleEffect");
  }
}

}  // namespace axle
