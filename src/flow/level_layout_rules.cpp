/*
 * Checks that a scene is wired the way the level controller needs it, appending a message to the
 * caller's list for each problem. The entry point asks for exactly one controller, then checks its
 * reference fields, then the buttons, images, texts and children behind them, and last the objects
 * found by name. The checks behind the references dereference them without testing, so they may
 * run only once checkReferences has added nothing.
 */
#include "flow/level_layout_rules.h"

#include <initializer_list>
#include <utility>

#include "flow/UIcheck.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "platform/world.h"

namespace axle {

namespace {

using Problems = std::vector<std::string>;

std::vector<UIcheck*> controllers(const World& scene) {
  std::vector<UIcheck*> found;
  scene.forEachObject([&](SceneObject& o) {
    if (auto* c = o.getComponent<UIcheck>()) found.push_back(c);
  });
  return found;
}

// T can't be deduced, so callers name it; `what` only supplies the wording of the message and must
// be kept in step with T by hand.
template <class T>
void need(const SceneObject& o, std::string_view what, Problems& problems) {
  if (!o.getComponent<T>()) problems.push_back(o.path() + ": missing a " + std::string(what));
}

// Reports a missing child and returns nullptr, so the caller can skip the checks on that child and
// carry on with the rest.
const SceneObject* needChild(const SceneObject& o, std::size_t index, Problems& problems) {
  const SceneObject* c = o.child(index);
  if (!c) problems.push_back(o.path() + ": missing child " + std::to_string(index));
  return c;
}

// A button on `o` or below it bound to `operation` of the controller.
bool hasButtonFor(const SceneObject& o, const UIcheck& ui, std::string_view operation) {
  std::vector<UiButton*> buttons;
  o.getComponentsInChildren(buttons, true);
  // Both parts must match: a button with the right operation name but bound to another component
  // doesn't count.
  for (const UiButton* b : buttons)
    if (b->target == &ui && b->operation == operation) return true;
  return false;
}

void checkReferences(const UIcheck& ui, Problems& problems) {
  // The fields have different pointer types; const void* lets them share one list, since only null
  // or not null matters here. A new reference that a later check dereferences must be added to
  // this list, or an unset one would crash that check instead of being reported.
  const std::initializer_list<std::pair<const char*, const void*>> refs{{"start", ui.start},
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
                                                                        {"panel", ui.panel}};
  for (const auto& [name, ref] : refs)
    if (!ref) problems.push_back(ui.object().path() + ": UIcheck field \"" + name + "\" is not set");
}

void checkSettings(const UIcheck& ui, Problems& problems) {
  // The order is fixed by the controller, which picks the settings button to colour by child
  // index: 0 for sound, 1 for haptics.
  const std::pair<std::size_t, const char*> buttons[] = {{0, "sound"}, {1, "haptic"}};
  for (const auto& [index, operation] : buttons) {
    const SceneObject* b = needChild(*ui.setting, index, problems);
    if (!b) continue;
    need<UiImage>(*b, "UiImage", problems);
    if (!hasButtonFor(*b, ui, operation))
      problems.push_back(b->path() + ": no button bound to \"" + operation + "\"");
  }
}

void checkMeter(const SceneObject& meter, Problems& problems) {
  // checkNamedObjects only proves that some object has this name; this test ties the name to the
  // very object the controller references.
  if (meter.name() != "progression")
    problems.push_back(meter.path() + ": the meter must be named \"progression\"");
  need<UiImage>(meter, "UiImage", problems);
  // The two children are tested separately, so a meter without any children gets a message for
  // child 0 and another for child 1.
  if (const SceneObject* fill = needChild(meter, 0, problems))
    need<UiImage>(*fill, "UiImage (fill)", problems);
  if (const SceneObject* text = needChild(meter, 1, problems))
    need<UiText>(*text, "UiText (percentage)", problems);
}

void checkLoseScreen(const SceneObject& lose, Problems& problems) {
  if (lose.name() != "lose") problems.push_back(lose.path() + ": the lose screen must be named \"lose\"");
  need<UiImage>(lose, "UiImage", problems);
  if (lose.childCount() < 2) problems.push_back(lose.path() + ": the lose screen needs two children");
}

// The start screen's offers and the retry are buttons of the controller: the shop and extra
// wheel offers on their objects, the retry on the lose screen itself, the +100 gems anywhere.
void checkOffers(const World& scene, const UIcheck& ui, Problems& problems) {
  // Unlike the lose button below, these offers may have their button on the object itself or on a
  // descendant.
  const std::pair<const SceneObject*, const char*> offers[] = {{ui.store1, "store"},
                                                               {ui.extrawheelui, "extrawheel"}};
  for (const auto& [o, operation] : offers)
    if (!hasButtonFor(*o, ui, operation))
      problems.push_back(o->path() + ": no button bound to \"" + operation + "\"");
  if (ui.lose->target != &ui || ui.lose->operation != "replay")
    problems.push_back(ui.lose->object().path() + ": the lose button must be bound to \"replay\"");
  bool gems = false;
  // The result is kept once true, so one matching button anywhere in the scene is enough.
  scene.forEachObject([&](SceneObject& o) {
    const auto* b = o.getComponent<UiButton>();
    gems = gems || (b && b->target == &ui && b->operation == "give100gem");
  });
  if (!gems) problems.push_back("no button bound to \"give100gem\" of " + ui.object().path());
}

void checkNamedObjects(const World& scene, Problems& problems) {
  for (const char* name : {"MainCar", "lose", "diamonds", "progression"})
    if (!scene.find(name)) problems.push_back(std::string("no active object named \"") + name + "\"");
}

void checkController(const World& scene, const UIcheck& ui, Problems& problems) {
  // The list is shared and may already hold entries from other checks, so the test compares sizes
  // rather than asking for an empty list. With 3 entries on arrival, one unset field makes 4 and
  // the method returns; with every field set it stays 3 and the checks go on.
  const std::size_t before = problems.size();
  checkReferences(ui, problems);
  if (problems.size() != before) return;  // the checks below follow the references
  if (!hasButtonFor(*ui.start, ui, "startgame"))
    problems.push_back(ui.start->path() + ": no button bound to \"startgame\"");
  checkSettings(ui, problems);
  checkMeter(*ui.progression, problems);
  checkLoseScreen(ui.lose->object(), problems);
  need<UiImage>(*ui.panel, "UiImage", problems);
  checkOffers(scene, ui, problems);
}

}  // namespace

void checkLevelControllerLayout(const World& scene, std::vector<std::string>& problems) {
  const std::vector<UIcheck*> found = controllers(scene);
  // None leaves nothing to check, and with several it would be unclear which one the buttons
  // should be bound to.
  if (found.size() != 1) {
    problems.push_back("expected one UIcheck, found " + std::to_string(found.size()));
    return;
  }
  checkController(scene, *found.front(), problems);
  // Needs only the scene, so it runs even when unset references have cut the controller's own
  // checks short.
  checkNamedObjects(scene, problems);
}

}  // namespace axle
