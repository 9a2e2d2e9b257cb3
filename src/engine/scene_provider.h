// Where the frame loop gets scenes from: the build list of scene files, or scenes built in
// code by tests.
#pragma once

#include <string>

namespace axle {

class World;

class SceneProvider {
 public:
  virtual ~SceneProvider() = default;
  virtual int sceneCount() const = 0;
  // Adds scene `buildIndex`'s objects to `world` as new roots. On failure returns false with
  // a one-line `error` and adds nothing.
  virtual bool build(int buildIndex, World& world, std::string& error) = 0;
};

}  // namespace axle
