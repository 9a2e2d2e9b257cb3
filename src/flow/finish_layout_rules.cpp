/*
 * Checks a scene's finish line and adds the faults it finds to the caller's list. The `win`
 * component anchors the work: without it checkFinishLayout stops, and with it the line, the lose
 * screen and the end-bonus object are each checked, whatever the earlier checks reported.
 */
#include "flow/finish_layout_rules.h"

#include "flow/win.h"
#include "platform/collider.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/world.h"
#include "shared/layout_checks.h"
#include "shared/scene_names.h"

namespace axle {

namespace {

constexpr std::string_view kLine = "the finish line";

void checkLine(const win& line, const World& scene, Problems& problems) {
  const SceneObject& o = line.object();
  if (!hasCollider(o, true)) problem(problems, o, "the finish line needs a trigger collider");
  needSet(line, {{"win1", line.win1}}, problems);
  // The comparison is strict: with the car at z 10, a line at z 10 is reported and one at 10.5
  // passes. Without a "MainCar" there is nothing to compare, so the test is skipped.
  if (const SceneObject* car = scene.find(names::kMainCar);
      car && o.transform().position().z <= car->transform().position().z)
    problem(problems, o, "the finish line must lie ahead of \"MainCar\" (at a greater z)");
}

void checkLoseScreen(const World& scene, Problems& problems) {
  const SceneObject* lose = needNamed(scene, names::kLoseScreen, kLine, problems);
  if (!lose) return;
  need<UiImage>(*lose, problems);
  need<UiButton>(*lose, problems);
  needChildren(*lose, 2, "the lose screen's title and retry", problems);
}

void checkEndBonus(const win& line, const World& scene, Problems& problems) {
  const SceneObject* bonus = needNamed(scene, names::kEndBonus, kLine, problems);
  if (!bonus) return;
  // win::playerFirst shows this child and silently skips a missing one, so its absence would go
  // unnoticed in play.
  needChild(*bonus, 0, "shown on a win", problems);
  // The winning car drives on from the line into the stretch.
  if (bonus->transform().position().z <= line.object().transform().position().z)
    problem(problems, *bonus, "the end-bonus stretch must start past the finish line (a greater z)");
}

}  // namespace

void checkFinishLayout(const World& scene, std::vector<std::string>& problems) {
  const win* line = theOne<win>(scene, "finish line (win)", problems);
  if (!line) return;
  checkLine(*line, scene, problems);
  checkLoseScreen(scene, problems);
  checkEndBonus(*line, scene, problems);
}

}  // namespace axle
