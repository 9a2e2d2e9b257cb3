// The social-network SDK's local stand-in: initialisation succeeds at once (its completion
// callback arrives through the main-thread queue) and every call is counted for state dumps.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "platform/social_network.h"

namespace axle {

class Runtime;

class LocalSocialNetwork final : public SocialNetwork {
 public:
  explicit LocalSocialNetwork(Runtime& rt) : rt_(rt) {}

  bool isInitialized() const override { return initialized_; }
  void initialize(std::function<void()> onDone) override;
  void activateApp() override { ++activations_; }

  int initializeCalls() const { return initializeCalls_; }
  int activations() const { return activations_; }
  nlohmann::ordered_json record() const;

 private:
  Runtime& rt_;
  bool initialized_ = false;
  int initializeCalls_ = 0;
  int activations_ = 0;
};

}  // namespace axle
