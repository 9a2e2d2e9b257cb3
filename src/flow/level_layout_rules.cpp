/*
 * Checks that a scene's level controller and its HUD fit together, gathering the faults in one
 * list. checkLevelControllerLayout stops if it gets no UIcheck; otherwise checkController tests
 * the references first, since its later steps follow them without null tests. Buttons are matched
 * by target and operation name together, so one bound to another component does not count. The
 * lookup of objects by name runs even when references are missing.
 */
#include "flow/level_layout_rules.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "flow/UIcheck.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "platform/world.h"
#include "shared/layout_checks.h"
#include "shared/scene_names.h"

namespace axle {

namespace {

// A button on `o` or below it bound to `operation` of the controller.
bool hasButtonFor(const SceneObject& o, const UIcheck& ui, std::string_view operation) {
  std::vector<UiButton*> buttons;
  o.getComponentsInChildren(buttons, true);
  for (const UiButton* b : buttons)
    if (b->target == &ui && b->operation == operation) return true;
  return false;
}

// The result is the gate for checkController: false keeps it from following a null pointer. A
// reference that a later check dereferences must therefore be listed here too.
bool checkReferences(const UIcheck& ui, Problems& problems) {
  return needSet(ui,
                 {{"start", ui.start},
                  {"setting", ui.setting},
                  {"gem", ui.gem},
                  {"levelnum", ui.levelnum},
                  {"store1", ui.store1},
                  {"progression", ui.progression},
                  {"extrawheelui", ui.extrawheelui},
                  {"rocketui", ui.rocketui},
                  {"barrelui", ui.barrelui},
                  {"mineui", ui.mineui},
                  {"lose", ui.lose},
                  {"diamonds", ui.diamonds},
                  {"shop", ui.shop},
                  {"panel", ui.panel}},
                 problems);
}

void checkSettings(const UIcheck& ui, Problems& problems) {
  // Each pair ties a child position to the operation its button must call. If the two buttons
  // trade places, child 0 has no "sound" and child 1 no "haptic", so both are reported.
  const std::pair<std::size_t, const char*> buttons[] = {{0, "sound"}, {1, "haptic"}};
  for (const auto& [index, operation] : buttons) {
    const SceneObject* b = needChild(*ui.setting, index, operation, problems);
    if (!b) continue;
    need<UiImage>(*b, "UiImage", problems);
    if (!hasButtonFor(*b, ui, operation))
      problem(problems, *b, "no button bound to \"" + std::string(operation) + "\"");
  }
}

void checkMeter(const SceneObject& meter, Problems& problems) {
  if (meter.name() != names::kProgression)
    problem(problems, meter, "the meter must be named \"progression\"");
  need<UiImage>(meter, "UiImage", problems);
  // The fill and the text are tested separately, so a missing child 0 does not hide a fault in
  // child 1.
  if (const SceneObject* fill = needChild(meter, 0, "the fill", problems))
    need<UiImage>(*fill, "UiImage (fill)", problems);
  if (const SceneObject* text = needChild(meter, 1, "the percentage", problems))
    need<UiText>(*text, "UiText (percentage)", problems);
}

void checkLoseScreen(const SceneObject& lose, Problems& problems) {
  // win::loaded finds the lose screen by this name, while the controller reaches it through its
  // button. Under another name the two could work on different objects.
  if (lose.name() != names::kLoseScreen) problem(problems, lose, "the lose screen must be named \"lose\"");
  need<UiImage>(lose, "UiImage", problems);
  needChildren(lose, 2, "the lose screen's title and retry", problems);
}

// The start screen's offers and the retry are buttons of the controller: the shop and extra
// wheel offers on their objects, the retry on the lose screen itself, the +100 gems anywhere.
void checkOffers(const World& scene, const UIcheck& ui, Problems& problems) {
  const std::pair<const SceneObject*, const char*> offers[] = {{ui.store1, "store"},
                                                               {ui.extrawheelui, "extrawheel"}};
  for (const auto& [o, operation] : offers)
    if (!hasButtonFor(*o, ui, operation))
      problem(problems, *o, "no button bound to \"" + std::string(operation) + "\"");
  // No search through children here, unlike the offers above: win::showLoseScreen enables the
  // button on the lose object itself. The target matters as well, because `win` has an operation
  // called "replay" too, and a button bound to that one is reported.
  if (ui.lose->target != &ui || ui.lose->operation != "replay")
    problem(problems, ui.lose->object(), "the lose button must be bound to \"replay\"");
  // No reference of the controller leads to the +100 gems button, so every button found in the
  // scene is a candidate and one match is enough.
  const std::vector<UiButton*> buttons = allOf<UiButton>(scene);
  const bool gems = std::any_of(buttons.begin(), buttons.end(), [&](const UiButton* b) {
    return b->target == &ui && b->operation == "give100gem";
  });
  if (!gems) problems.push_back("no button bound to \"give100gem\" of " + ui.object().path());
}

void checkNamedObjects(const World& scene, Problems& problems) {
  for (std::string_view name : {names::kMainCar, names::kLoseScreen, names::kGems, names::kProgression})
    needNamed(scene, name, "the level controller", problems);
}

void checkController(const World& scene, const UIcheck& ui, Problems& problems) {
  if (!checkReferences(ui, problems)) return;  // the checks below follow the references
  if (!hasButtonFor(*ui.start, ui, "startgame"))
    problem(problems, *ui.start, "no button bound to \"startgame\"");
  checkSettings(ui, problems);
  checkMeter(*ui.progression, problems);
  // `lose` is a button, so the screen checked is the object that carries it.
  checkLoseScreen(ui.lose->object(), problems);
  need<UiImage>(*ui.panel, "UiImage", problems);
  checkOffers(scene, ui, problems);
}

}  // namespace

void checkLevelControllerLayout(const World& scene, std::vector<std::string>& problems) {
  const UIcheck* ui = theOne<UIcheck>(scene, "UIcheck", problems);
  if (!ui) return;
  checkController(scene, *ui, problems);
  checkNamedObjects(scene, problems);
}

}  // namespace axle
