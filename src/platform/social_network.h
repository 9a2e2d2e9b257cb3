// The social-network SDK as the game uses it.
#pragma once

#include <functional>

namespace axle {

class SocialNetwork {
 public:
  virtual ~SocialNetwork() = default;
  virtual bool isInitialized() const = 0;
  virtual void initialize(std::function<void()> onDone) = 0;
  virtual void activateApp() = 0;
};

}  // namespace axle
