// Starts the ad SDK whenever a scene holding it loads (passing the deployment's SDK key), and
// the social-network SDK at creation, reporting the app as activated. Nothing per frame.
#pragma once

#include "platform/component.h"

namespace axle {

class initializeAds : public Component {
  AXLE_COMPONENT(initializeAds)
 public:
  void loaded() override;
  void creation() override;
};

}  // namespace axle
