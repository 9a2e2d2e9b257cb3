/*
 * Looks the flags up afresh on each call, through whichever camera is main then.
 */
#include "shared/race_flags.h"

#include "platform/camera.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"

namespace axle {

RaceFlags* raceFlags(Runtime& rt) {
  Camera* camera = rt.mainCamera();
  return camera ? camera->object().getComponent<RaceFlags>() : nullptr;
}

}  // namespace axle
