/*
 * Inspects a scene's reward popup and skin shop and appends one message per fault to `problems`,
 * so a single run can list several. The entry function first tests that a chest has a popup to
 * show, then hands each popup and shop it finds to its own check through checkEach(). Those checks
 * look at the place in the hierarchy first, then at the references set in the scene, then at the
 * buttons bound to the component.
 */
#include "skins/reward_layout_rules.h"

#include <algorithm>
#include <initializer_list>

#include "platform/scene_object.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "platform/world.h"
#include "shared/editor_refs.h"
#include "shared/layout_checks.h"
#include "shared/scene_names.h"
#include "skins/openchestcoin.h"
#include "skins/rewardUI.h"
#include "skins/shopselection.h"
#include "skins/skin_unlocks.h"

namespace axle {

namespace {

// A button counts only if it points at this very component and names the operation, so one bound
// to the same operation elsewhere doesn't satisfy the rule.
void needButtons(const World& scene, const Component& target,
                 std::initializer_list<std::string_view> operations, Problems& problems) {
  // One walk of the scene for every operation, not one each.
  const std::vector<UiButton*> buttons = allOf<UiButton>(scene);
  for (std::string_view op : operations) {
    const bool bound = std::any_of(buttons.begin(), buttons.end(), [&](const UiButton* b) {
      return b->target == &target && b->operation == op;
    });
    if (!bound) problem(problems, target.object(), "no button bound to its \"" + std::string(op) + "\"");
  }
}

void checkPopup(rewardUI& popup, const World& scene, Problems& problems) {
  const SceneObject& o = popup.object();
  const SceneObject* camera = o.parent();
  // The showcases are looked at only when the popup's place is right, since under a wrong parent
  // child 1 would mean nothing. More children than catalogue entries are accepted.
  if (!camera || camera->name() != names::kRewardCamera || camera->child(0) != &o) {
    problem(problems, o, "the reward popup must be child 0 of \"rewardcamera\"");
  } else if (const SceneObject* holder = camera->child(1);
             !holder || holder->childCount() < kSkinUnlocks.size()) {
    problem(problems, *camera,
            "child 1 must hold the " + std::to_string(kSkinUnlocks.size()) + " skin showcases");
  }
  if (!o.activeInHierarchy())
    problem(problems, o, "the reward popup must be shown when the scene loads (it hides itself)");
  // The field is private to the popup, so it is read by the name that describe() gives it.
  needSet(popup, {{"rewardclaim2", EditorRefs(popup).component<UiButton>("rewardclaim2")}}, problems);
  needButtons(scene, popup, {"rewardclaim", "nothanks"}, problems);
}

void checkShop(shopselection& shop, const World& scene, Problems& problems) {
  const SceneObject& o = shop.object();
  const SceneObject* row = o.child(4);
  // The slot loop needs this test first: it dereferences each child without a null check, so a
  // short row must stop here.
  if (!row || row->childCount() < kShopSkins.size()) {
    problem(problems, o, "child 4 must hold the " + std::to_string(kShopSkins.size()) + " skin buttons");
  } else {
    for (std::size_t k = 0; k < kShopSkins.size(); ++k) {
      const SceneObject& slot = *row->child(k);
      if (!slot.getComponent<UiImage>() || !slot.getComponent<UiButton>())
        problem(problems, slot, "a skin button needs a UiImage and a UiButton");
    }
  }
  needSet(shop, {{"gem", EditorRefs(shop).component<UiText>("gem")}}, problems);
  needButtons(scene, shop, {"randombutton", "exitshop"}, problems);
}

// Duplicates are reported but still checked one by one, so their own faults show in the same run.
// Finding none is no problem here, which is why the entry function tests for a missing popup
// itself.
template <class T>
void checkEach(const World& scene, std::string_view what, void (*check)(T&, const World&, Problems&),
               Problems& problems) {
  const std::vector<T*> found = allOf<T>(scene);
  if (found.size() > 1)
    problems.push_back("expected at most one " + std::string(what) + ", found " +
                       std::to_string(found.size()));
  for (T* c : found) check(*c, scene, problems);
}

}  // namespace

void checkRewardAndShopLayout(const World& scene, std::vector<std::string>& problems) {
  // The chest shows the popup on a reward level; without one that level has no way on.
  if (!allOf<openchestcoin>(scene).empty() && allOf<rewardUI>(scene).empty())
    problems.push_back(
        "a level with a finish chest needs the reward popup (rewardUI) under \"rewardcamera\"");
  checkEach<rewardUI>(scene, "reward popup (rewardUI)", &checkPopup, problems);
  checkEach<shopselection>(scene, "skin shop (shopselection)", &checkShop, problems);
}

}  // namespace axle
