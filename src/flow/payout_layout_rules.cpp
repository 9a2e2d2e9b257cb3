#include "flow/payout_layout_rules.h"

#include "flow/diamonds.h"
#include "platform/scene_object.h"
#include "platform/ui_button.h"
#include "platform/world.h"
#include "shared/editor_refs.h"
#include "shared/layout_checks.h"
#include "shared/scene_names.h"

namespace axle {

namespace {

constexpr int kMostIcons = 19;

// Shown at load, as find-all-by-tag sees them when the payout is created.
int shownIcons(const World& scene) {
  int n = 0;
  scene.forEachObject([&](SceneObject& o) { n += o.tag() == tags::kGemIcon && o.activeInHierarchy(); });
  return n;
}

void checkButton(const diamonds& payout, const EditorRefs& refs, std::string_view field,
                 std::string_view operation, Problems& problems) {
  // The payout switches its buttons off so that each pays once: an unset one would pay again.
  const UiButton* b = refs.component<UiButton>(field);
  if (!needSet(payout, {{field, b}}, problems)) return;
  if (b->target != &payout || b->operation != operation)
    problem(
        problems, b->object(),
        "the payout's " + std::string(field) + " must be bound to its \"" + std::string(operation) + "\"");
}

void checkPayout(diamonds& payout, const World& scene, Problems& problems) {
  const SceneObject& o = payout.object();
  if (o.name() != names::kGems) problem(problems, o, "the gem payout must be on the object \"diamonds\"");
  if (!o.activeInHierarchy())
    problem(problems, o, "the gem payout must be shown when the scene loads (it hides itself)");
  const EditorRefs refs(payout);
  needSet(payout, {{"topdiamond", refs.object("topdiamond")}, {"progression", refs.object("progression")}},
          problems);
  checkButton(payout, refs, "nothanksgem", "gemanim", problems);
  checkButton(payout, refs, "gemreward", "gemanimreward", problems);
  const int icons = shownIcons(scene);
  // A hidden payout hides its icons too: that is one fault, named above.
  if (o.activeInHierarchy() && (icons < 1 || icons > kMostIcons))
    problem(problems, o,
            std::to_string(icons) + " shown icons tagged \"diamond\"; the payout flies 1 to " +
                std::to_string(kMostIcons));
}

}  // namespace

void checkPayoutLayout(const World& scene, std::vector<std::string>& problems) {
  if (diamonds* payout = theOne<diamonds>(scene, "gem payout (diamonds)", problems))
    checkPayout(*payout, scene, problems);
}

}  // namespace axle
