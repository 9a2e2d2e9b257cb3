/*
 * Checks a loaded scene's gem payout and appends one line per fault to the caller's list, keeping
 * earlier entries. Payouts are counted first, and only when exactly one is found are its object,
 * references, buttons and icons looked at. Those later checks do not stop at the first fault, so
 * one run can report several.
 */
#include "flow/payout_layout_rules.h"

#include "flow/diamonds.h"
#include "flow/editor_refs.h"
#include "platform/scene_object.h"
#include "platform/ui_button.h"
#include "platform/world.h"

namespace axle {

namespace {

using Problems = std::vector<std::string>;

constexpr int kMostIcons = 19;

// Shown at load, as find-all-by-tag sees them when the payout is created.
int shownIcons(const World& scene) {
  int n = 0;
  // The condition adds 0 or 1, so a tagged object that is not active in the hierarchy is not
  // counted.
  scene.forEachObject([&](SceneObject& o) { n += o.tag() == "diamond" && o.activeInHierarchy(); });
  return n;
}

// Reports at most one fault per button: an unset reference ends the chain, so b is read only when
// it exists. The target must be this very payout, not just a component with an operation of the
// same name.
void checkButton(const diamonds& payout, const EditorRefs& refs, std::string_view field,
                 std::string_view operation, Problems& problems) {
  // The payout switches its buttons off so that each pays once: an unset one would pay again.
  const UiButton* b = refs.component<UiButton>(field);
  if (!b)
    problems.push_back(payout.object().path() + ": diamonds." + std::string(field) + " is not set");
  else if (b->target != &payout || b->operation != operation)
    problems.push_back(b->object().path() + ": the payout's " + std::string(field) +
                       " must be bound to its \"" + std::string(operation) + "\"");
}

void checkPayout(diamonds& payout, const World& scene, Problems& problems) {
  const SceneObject& o = payout.object();
  if (o.name() != "diamonds")
    problems.push_back(o.path() + ": the gem payout must be on the object \"diamonds\"");
  if (!o.activeInHierarchy())
    problems.push_back(o.path() + ": the gem payout must be shown when the scene loads (it hides itself)");
  const EditorRefs refs(payout);
  if (!refs.object("topdiamond")) problems.push_back(o.path() + ": diamonds.topdiamond is not set");
  if (!refs.object("progression")) problems.push_back(o.path() + ": diamonds.progression is not set");
  checkButton(payout, refs, "nothanksgem", "gemanim", problems);
  checkButton(payout, refs, "gemreward", "gemanimreward", problems);
  // Counted over the whole scene, not only below the payout: 19 icons pass, while 0 or 20 are
  // reported with their number.
  const int icons = shownIcons(scene);
  // A hidden payout hides its icons too: that is one fault, named above.
  if (o.activeInHierarchy() && (icons < 1 || icons > kMostIcons))
    problems.push_back(o.path() + ": " + std::to_string(icons) +
                       " shown icons tagged \"diamond\"; the payout flies 1 to " +
                       std::to_string(kMostIcons));
}

}  // namespace

void checkPayoutLayout(const World& scene, std::vector<std::string>& problems) {
  std::vector<diamonds*> found;
  scene.forEachObject([&](SceneObject& o) {
    if (auto* d = o.getComponent<diamonds>()) found.push_back(d);
  });
  // Returning here also keeps front() from being called on an empty list.
  if (found.size() != 1) {
    problems.push_back("expected one gem payout (diamonds), found " + std::to_string(found.size()));
    return;
  }
  checkPayout(*found.front(), scene, problems);
}

}  // namespace axle
