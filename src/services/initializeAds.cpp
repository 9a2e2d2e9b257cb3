/*
 * Starts the ad SDK from loaded() and the social SDK from creation(). Each asks first whether its
 * SDK is already running, so a later instance skips initialization but still reports the app
 * activation.
 */
#include "services/initializeAds.h"

#include "platform/ad_network.h"
#include "platform/runtime.h"
#include "platform/social_network.h"

namespace axle {

void initializeAds::loaded() {
  AdNetwork& ads = rt().ads();
  ads.onInitialized([] {});
  ads.setSdkKey(rt().adConfig().sdkKey);
  if (!ads.isInitialized()) ads.initialize();
}

void initializeAds::creation() {
  SocialNetwork& social = rt().social();
  if (social.isInitialized()) {
    social.activateApp();
  } else {
    // The runtime outlives every callback its queue delivers.
    social.initialize([&runtime = rt()] { runtime.social().activateApp(); });
  }
}

}  // namespace axle
