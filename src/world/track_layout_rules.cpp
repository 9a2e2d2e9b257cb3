#include "world/track_layout_rules.h"

#include "platform/particle_effect.h"
#include "platform/scene_object.h"
#include "platform/world.h"
#include "world/mine.h"
#include "world/scaler.h"

namespace axle {

void checkTrackPropsLayout(const World& scene, std::vector<std::string>& problems) {
  scene.forEachObject([&](const SceneObject& o) {
    if (o.getComponent<scaler>() && o.childCount() < 2)
      problems.push_back(o.path() + ": a scaler needs a child 1 to pop");
    if (o.getComponent<mine>() && (o.childCount() < 2 || !o.child(1)->getComponent<ParticleEffect>()))
      problems.push_back(o.path() + ": a mine needs a particle effect on its child 1 for its blast");
  });
}

}  // namespace axle
