// The chest progress meter on the start screen: the stored chest progress as a bar and a
// percentage, a one-second fill animation of the next tenth when the chest opens, and the
// tenth added to the store when the game moves on to the next level.
#pragma once

#include "flow/LevelLoader.h"
#include "platform/component.h"

namespace axle {

class progressionUI : public Component {
  AXLE_COMPONENT(progressionUI)
 private:
  LevelLoader levelLoader;
  float tempprog = 0;
  bool stop = false;

 public:
  void creation() override;
  // Starts the fill animation once per scene, unless the meter is full.
  void updateprogress();
  // Adds 0.1 to the stored progress.
  void saveprogress();
};

}  // namespace axle
