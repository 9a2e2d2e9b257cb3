/*
 * Checks the finish line's surroundings in a scene and appends a message to the caller's list for
 * each fault found. It first gathers the `win` components and goes on only when there is exactly
 * one, because the later checks measure positions against that line. The line, the lose screen and
 * the end bonus are then checked independently, so a missing lose screen doesn't hide a fault in
 * the bonus stretch.
 */
#include "flow/finish_layout_rules.h"

#include "flow/win.h"
#include "platform/collider.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/world.h"

namespace axle {

namespace {

using Problems = std::vector<std::string>;

// The cast to the base Collider accepts a collider of any shape, and a solid collider met first
// doesn't end the search.
bool hasTrigger(const SceneObject& o) {
  for (const auto& c : o.components())
    if (auto* collider = dynamic_cast<const Collider*>(c.get()); collider && collider->isTrigger())
      return true;
  return false;
}

void checkLine(const win& line, const World& scene, Problems& problems) {
  const SceneObject& o = line.object();
  if (!hasTrigger(o)) problems.push_back(o.path() + ": the finish line needs a trigger collider");
  if (!line.win1) problems.push_back(o.path() + ": win field \"win1\" is not set");
  // The comparison is strict: with the car at z 0, a line at z 0 is reported and one at 0.5
  // passes. Without a "MainCar" the order can't be judged, so nothing is added here; the level
  // controller rule reports the missing car.
  if (const SceneObject* car = scene.find("MainCar");
      car && o.transform().position().z <= car->transform().position().z)
    problems.push_back(o.path() + ": the finish line must lie ahead of \"MainCar\" (at a greater z)");
}

void checkLoseScreen(const World& scene, Problems& problems) {
  const SceneObject* lose = scene.find("lose");
  if (!lose) {
    problems.push_back("no active object named \"lose\" for the finish line");
    return;
  }
  if (!lose->getComponent<UiImage>()) problems.push_back(lose->path() + ": missing a UiImage");
  if (!lose->getComponent<UiButton>()) problems.push_back(lose->path() + ": missing a UiButton");
  if (lose->childCount() < 2) problems.push_back(lose->path() + ": the lose screen needs two children");
}

void checkEndBonus(const win& line, const World& scene, Problems& problems) {
  const SceneObject* bonus = scene.find("endbonus");
  if (!bonus) {
    problems.push_back("no active object named \"endbonus\" for the finish line");
    return;
  }
  if (bonus->childCount() < 1)
    problems.push_back(bonus->path() + ": the end-bonus object needs a child 0 to show on a win");
  // The winning car drives on from the line into the stretch.
  if (bonus->transform().position().z <= line.object().transform().position().z)
    problems.push_back(bonus->path() +
                       ": the end-bonus stretch must start past the finish line (a greater z)");
}

}  // namespace

void checkFinishLayout(const World& scene, std::vector<std::string>& problems) {
  std::vector<const win*> lines;
  scene.forEachObject([&](SceneObject& o) {
    if (const auto* w = o.getComponent<win>()) lines.push_back(w);
  });
  // Also keeps front() below from being called on an empty list.
  if (lines.size() != 1) {
    problems.push_back("expected one finish line (win), found " + std::to_string(lines.size()));
    return;
  }
  checkLine(*lines.front(), scene, problems);
  checkLoseScreen(scene, problems);
  checkEndBonus(*lines.front(), scene, problems);
}

}  // namespace axle
