// A button's way back into the stored level: `nextlevel` loads "currentlevel" and requests that
// scene. It neither counts the attempt nor reports anything.
#pragma once

#include "platform/component.h"
#include "shared/LevelLoader.h"

namespace axle {

class next : public Component {
  AXLE_COMPONENT(next)

 private:
  LevelLoader levelLoader;

 public:
  void describe(FieldVisitor& v) override;

  void nextlevel();

 private:
  void LoadCurrentlevel();
};

}  // namespace axle
