/*
 * Appends a message to the caller's list for each problem found and changes nothing in the scene.
 * checkSkinLayout runs the car, selector and shop checks in turn; none uses another's result, so
 * one pass can report problems from all three. Inside a check, a wrong structure ends it early,
 * because the later steps rely on that structure to reach their objects.
 */
#include "skins/skin_layout_rules.h"

#include <array>

#include "platform/mesh_renderer.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/world.h"
#include "skins/activeselect.h"
#include "skins/carselect.h"

namespace axle {

namespace {

using Problems = std::vector<std::string>;

// The position here is the child index in the shop row, so child 4 must be bound to "select6".
// checkShopButtons relies on both the order and the size.
constexpr std::array<std::string_view, 6> kSelectOps{"select1", "select2", "select3",
                                                     "select4", "select6", "select7"};

// Depth-first, stopping at the first match. The name of `o` itself is not tested, only the names
// below it.
bool hasDescendant(const SceneObject& o, std::string_view name) {
  for (std::size_t i = 0; i < o.childCount(); ++i) {
    const SceneObject& c = *o.child(i);
    if (c.name() == name || hasDescendant(c, name)) return true;
  }
  return false;
}

void checkVariant(const SceneObject& variant, Problems& problems) {
  if (variant.activeSelf())
    problems.push_back(variant.path() + ": car variants must be inactive in the file");
  if (!hasDescendant(variant, "eyetarget")) problems.push_back(variant.path() + ": no \"eyetarget\" inside");
  std::vector<MeshRenderer*> renderers;
  variant.getComponentsInChildren(renderers, true);
  if (renderers.empty()) problems.push_back(variant.path() + ": nothing to draw (no MeshRenderer)");
}

void checkCar(const World& scene, Problems& problems) {
  const SceneObject* car = scene.find("MainCar");
  if (!car) return;  // reported by the level controller's check
  if (!car->getComponent<carselect>()) problems.push_back(car->path() + ": missing a carselect");
  if (car->childCount() < carselect::kVariants) {
    problems.push_back(car->path() + ": needs " + std::to_string(carselect::kVariants) +
                       " car variants, has " + std::to_string(car->childCount()) + " children");
    // The loop below dereferences child(k) for each k under kVariants, so it may run only when
    // that many children exist.
    return;
  }
  for (std::size_t k = 0; k < carselect::kVariants; ++k) checkVariant(*car->child(k), problems);
}

// The select buttons, in scene order.
std::vector<UiButton*> selectButtons(const World& scene) {
  std::vector<UiButton*> found;
  scene.forEachObject([&](SceneObject& o) {
    // A button without a target is skipped too, since dynamic_cast of a null pointer gives null.
    if (auto* b = o.getComponent<UiButton>(); b && dynamic_cast<activeselect*>(b->target)) found.push_back(b);
  });
  return found;
}

void checkShopButtons(const World& scene, Problems& problems) {
  const std::vector<UiButton*> buttons = selectButtons(scene);
  if (buttons.size() != kSelectOps.size()) {
    problems.push_back("expected " + std::to_string(kSelectOps.size()) +
                       " skin buttons bound to activeselect, found " + std::to_string(buttons.size()));
    // Past this point the list is known to hold six buttons, which makes front() below valid.
    return;
  }
  // The first button found is enough to locate the row. If another button sits elsewhere, the slot
  // it should fill fails in the loop below.
  const SceneObject* row = buttons.front()->object().parent();
  const SceneObject* shop = row ? row->parent() : nullptr;
  if (!shop || shop->child(4) != row) {
    problems.push_back(buttons.front()->object().path() +
                       ": skin buttons must sit under child 4 of the shop panel");
    return;
  }
  for (std::size_t k = 0; k < kSelectOps.size(); ++k) {
    const SceneObject* slot = row->child(k);
    const UiButton* b = slot ? slot->getComponent<UiButton>() : nullptr;
    if (!b || b->operation != kSelectOps[k] || !dynamic_cast<activeselect*>(b->target)) {
      problems.push_back(row->path() + ": child " + std::to_string(k) + " must be the button bound to \"" +
                         std::string(kSelectOps[k]) + "\"");
    } else if (!slot->getComponent<UiImage>()) {
      problems.push_back(slot->path() + ": missing a UiImage");
    }
  }
}

void checkSelector(const World& scene, Problems& problems) {
  int count = 0;
  scene.forEachObject([&](SceneObject& o) {
    // This counts objects, not components: two activeselects on one object count as one.
    if (o.getComponent<activeselect>()) {
      ++count;
      if (!o.activeInHierarchy()) problems.push_back(o.path() + ": activeselect must be on an active object");
    }
  });
  if (count != 1) problems.push_back("expected one activeselect, found " + std::to_string(count));
}

}  // namespace

void checkSkinLayout(const World& scene, std::vector<std::string>& problems) {
  checkCar(scene, problems);
  checkSelector(scene, problems);
  checkShopButtons(scene, problems);
}

}  // namespace axle
