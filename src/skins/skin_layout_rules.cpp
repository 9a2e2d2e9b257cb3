/*
 * Checks that a level's car, its skin selector and the shop's skin buttons fit together, adding
 * messages to `problems`. The three checks are independent, so a fault in one doesn't hide the
 * others. Within the car and button checks an early return guards the steps that follow, which
 * index children or take the first button and would fail on an incomplete layout.
 */
#include "skins/skin_layout_rules.h"

#include <array>

#include "platform/mesh_renderer.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/world.h"
#include "shared/layout_checks.h"
#include "shared/scene_names.h"
#include "skins/activeselect.h"
#include "skins/carselect.h"

namespace axle {

namespace {

// Position matters: entry k is the operation expected on child k of the row, so child 4 must carry
// "select6".
constexpr std::array<std::string_view, 6> kSelectOps{"select1", "select2", "select3",
                                                     "select4", "select6", "select7"};

void checkVariant(const SceneObject& variant, Problems& problems) {
  // Tests the variant's own flag, so a variant left on under a hidden parent is still reported.
  if (variant.activeSelf()) problem(problems, variant, "car variants must be inactive in the file");
  if (!holdsNamed(variant, names::kEyeTarget)) problem(problems, variant, "no \"eyetarget\" inside");
  std::vector<MeshRenderer*> renderers;
  variant.getComponentsInChildren(renderers, true);
  if (renderers.empty()) problem(problems, variant, "nothing to draw (no MeshRenderer)");
}

void checkCar(const World& scene, Problems& problems) {
  const SceneObject* car = scene.find(names::kMainCar);
  if (!car) return;  // reported by the level controller's check
  need<carselect>(*car, problems);
  // Stops here when variants are missing, because the loop below dereferences each child directly.
  if (!needChildren(*car, carselect::kVariants, "the car variants", problems)) return;
  for (std::size_t k = 0; k < carselect::kVariants; ++k) checkVariant(*car->child(k), problems);
}

// The select buttons, in scene order.
std::vector<UiButton*> selectButtons(const World& scene) {
  std::vector<UiButton*> found;
  // The cast gives null for a button with no target or with another kind of target, so both are
  // left out.
  for (UiButton* b : allOf<UiButton>(scene))
    if (dynamic_cast<activeselect*>(b->target)) found.push_back(b);
  return found;
}

void checkShopButtons(const World& scene, Problems& problems) {
  const std::vector<UiButton*> buttons = selectButtons(scene);
  // The count must be settled first: the code below takes the front of the list, which an empty
  // list doesn't have.
  if (buttons.size() != kSelectOps.size()) {
    problems.push_back("expected " + std::to_string(kSelectOps.size()) +
                       " skin buttons bound to activeselect, found " + std::to_string(buttons.size()));
    return;
  }
  // The shop panel is found by climbing from the first button, then confirmed by checking that the
  // row really is its child 4.
  const SceneObject* row = buttons.front()->object().parent();
  const SceneObject* shop = row ? row->parent() : nullptr;
  if (!shop || shop->child(4) != row) {
    problem(problems, buttons.front()->object(), "skin buttons must sit under child 4 of the shop panel");
    return;
  }
  // Goes by child position and not by the list found above, so swapped buttons are caught, as is a
  // button that sits outside the row.
  for (std::size_t k = 0; k < kSelectOps.size(); ++k) {
    const SceneObject* slot = row->child(k);
    const UiButton* b = slot ? slot->getComponent<UiButton>() : nullptr;
    if (!b || b->operation != kSelectOps[k] || !dynamic_cast<activeselect*>(b->target)) {
      problem(problems, *row,
              "child " + std::to_string(k) + " must be the button bound to \"" + std::string(kSelectOps[k]) +
                  "\"");
    } else {
      need<UiImage>(*slot, problems);
    }
  }
}

void checkSelector(const World& scene, Problems& problems) {
  // Each selector on an inactive object gets its own message, apart from the test on how many
  // there are.
  for (const activeselect* s : allOf<activeselect>(scene))
    if (!s->object().activeInHierarchy())
      problem(problems, s->object(), "activeselect must be on an active object");
  theOne<activeselect>(scene, "activeselect", problems);
}

}  // namespace

void checkSkinLayout(const World& scene, std::vector<std::string>& problems) {
  checkCar(scene, problems);
  checkSelector(scene, problems);
  checkShopButtons(scene, problems);
}

}  // namespace axle
