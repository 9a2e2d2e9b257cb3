/*
 * Counts initialisation requests and reports them as JSON beside the activation count.
 */
#include "engine/sdk/local_social_network.h"

#include <nlohmann/json.hpp>

#include "platform/runtime.h"

namespace axle {

void LocalSocialNetwork::initialize(std::function<void()> onDone) {
  ++initializeCalls_;
  initialized_ = true;
  // An empty callback is not posted; initialized_ is already true when a posted one runs.
  if (onDone) rt_.postToMainThread(std::move(onDone));
}

nlohmann::ordered_json LocalSocialNetwork::record() const {
  return {
      {"initialized", initialized_}, {"initialize_calls", initializeCalls_}, {"activations", activations_}};
}

}  // namespace axle
