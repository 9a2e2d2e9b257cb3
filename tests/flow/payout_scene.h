// Level scenes built in code for the end of a won level: the level scene of level_scene.h
// plus the finish chest with its end-bonus gems, the gem payout with its icons and buttons,
// the reward popup under "rewardcamera" with the seven showcases, the chest meter and the ad
// placements on an ad SDK the test drives (services/placement_rig.h).
//
//   chestepic                 openchestcoin (gem)
//   HUD/diamonds              diamonds    topdiamond at the origin, icons tagged "diamond"
//                                          1000 units out along x
//   HUD/collect, HUD/triple   the payout's buttons
//   HUD/progression           progressionUI
//   HUD/shop                  shopselection
//   rewardcamera              child 0: popup (rewardUI; claim, decline), child 1: showcases
//   initAds, banner, interstitial, rewarded   the placements
#pragma once

#include <map>
#include <string>
#include <vector>

#include "flow/diamonds.h"
#include "flow/level_scene.h"
#include "flow/progressionUI.h"
#include "services/placement_rig.h"
#include "shared/scene_names.h"
#include "skins/openchestcoin.h"
#include "skins/rewardUI.h"
#include "skins/shopselection.h"

namespace axle::test {

// Every write, in order: shows values that a later write replaced.
class WriteLogStore : public MemorySettingsStore {
 public:
  void writeInt(std::string_view key, int value) override {
    writes.emplace_back(std::string(key), value);
    MemorySettingsStore::writeInt(key, value);
  }
  std::vector<int> writesOf(std::string_view key) const {
    std::vector<int> out;
    for (const auto& [k, v] : writes)
      if (k == key) out.push_back(v);
    return out;
  }
  std::vector<std::pair<std::string, int>> writes;
};

struct PayoutScene {
  int icons = 3;
  float iconDistance = 1000;
  std::int32_t chestGems = 7;
  bool chest = true;
  bool payout = true;
  bool payoutShown = true;  // at load
};

inline constexpr Vec3 kTop{0, 0, 0};

inline void buildPayout(World& w, const PayoutScene& p) {
  addPlacements(w, {});
  if (p.chest) w.createObject(names::kChest).addComponent<openchestcoin>().gem = p.chestGems;
  SceneObject& hud = *w.findPath("HUD");
  auto& shop = w.findPath("HUD/shop")->addComponent<shopselection>();
  setReference(shop, "gem", w.findPath("HUD/gem")->getComponent<UiText>());
  button(*w.findPath("HUD/shop/buy"), shop, "randombutton");
  button(*w.findPath("HUD/shop/close"), shop, "exitshop");
  SceneObject& meter = *w.findPath("HUD/progression");
  meter.addComponent<progressionUI>();
  SceneObject& payout = *w.findPath("HUD/diamonds");
  if (!p.payout) payout.setName("nopayout");
  payout.setActive(p.payoutShown);
  auto& d = payout.addComponent<diamonds>();
  SceneObject& top = payout.addChild("topdiamond");
  top.transform().setPosition(kTop);
  for (int i = 0; i < p.icons; ++i) {
    SceneObject& icon = uiObject(payout, "gem" + std::to_string(i));
    icon.setTag(tags::kGemIcon);
    icon.transform().setPosition({p.iconDistance, static_cast<float>(i), 0});
  }
  setObjectReference(d, "topdiamond", &top);
  setObjectReference(d, "progression", &meter);
  setReference(d, "gem", &hud.addChild("payoutgems").addComponent<UiText>());
  setReference(d, "nothanksgem", &button(uiObject(hud, names::kCollect), d, "gemanim"));
  setReference(d, "gemreward", &button(uiObject(hud, "triple"), d, "gemanimreward"));

  SceneObject& camera = w.createObject(names::kRewardCamera);
  camera.addComponent<Camera>().setEnabled(false);
  SceneObject& popup = uiObject(camera, "popup");
  auto& r = popup.addComponent<rewardUI>();
  setReference(r, "rewardclaim2", &button(uiObject(popup, names::kRewardClaim), r, "rewardclaim"));
  button(uiObject(popup, "decline"), r, "nothanks");
  SceneObject& showcases = camera.addChild("showcases");
  for (int k = 0; k < 7; ++k) showcases.addChild("showcase" + std::to_string(k)).setActive(false);
}

class PayoutTest : public LevelTest {
 protected:
  static constexpr int kLevels = 50;

  // Fifty levels built from `scene` as it is when each is opened.
  PayoutTest() : ads(engine) {
    engine.setSettings(&saved);
    engine.setAds(&ads);
    engine.setAdConfig(PlacementRig::config());
    addLevels(kLevels, [this](World& w) { buildPayout(w, scene); });
  }
  // Opens the stored level's scene, as the app does after its redirect.
  void openLevel(int index) {
    saved.writeInt("currentlevel", index);
    saved.writes.clear();
    open(index);
  }

  diamonds& payout() { return get<diamonds>("HUD/diamonds"); }
  rewardUI& popup() { return get<rewardUI>("rewardcamera/popup"); }
  UiButton& buttonAt(std::string_view path) { return get<UiButton>(path); }
  std::vector<SceneObject*> icons() {
    std::vector<SceneObject*> out;
    SceneObject& p = at("HUD/diamonds");
    for (std::size_t i = 0; i < p.childCount(); ++i)
      if (p.child(i)->tag() == tags::kGemIcon) out.push_back(p.child(i));
    return out;
  }
  // Reports of one event, in order.
  std::vector<const RecordedEvent*> reportsOf(std::string_view event) const {
    std::vector<const RecordedEvent*> out;
    for (const auto& r : analytics.events())
      if (r.event == event) out.push_back(&r);
    return out;
  }
  static std::string placementOf(const EventParams& p) { return std::get<std::string>(*p.get("placement")); }
  // Shows the rewarded ad on screen and grants its reward, as the SDK does.
  void grantReward() { ads.rewarded.rewardReceived(PlacementRig::config().rewardedUnit); }
  // Past the interstitial placement's first 20 s, so that an interstitial request shows one.
  void passInterstitialGate() { engine.runFor(21); }
  int storedInt(std::string_view key) { return saved.readInt(key).value_or(-999); }

  PayoutScene scene;
  WriteLogStore saved;
  FakeAdNetwork ads;
};

}  // namespace axle::test
