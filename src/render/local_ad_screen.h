// The window's view of the local ad network: which full-screen ad is up, closing it, and
// whether the banner shows.
#pragma once

#include "engine/sdk/local_ad_network.h"
#include "render/ad_overlay.h"

namespace axle {

class LocalAdScreen final : public AdScreen {
 public:
  explicit LocalAdScreen(LocalAdNetwork& ads) : ads_(ads) {}

  bool fullScreenAd(AdView& view) const override {
    const auto ad = ads_.showing();
    if (!ad) return false;
    view = {ad->format == AdFormat::Rewarded, ad->shownAt, ad->length};
    return true;
  }
  void closeFullScreenAd(bool completed) override { ads_.closeShowing(completed); }
  bool bannerVisible() const override { return ads_.bannerVisible(); }

 private:
  LocalAdNetwork& ads_;
};

}  // namespace axle
