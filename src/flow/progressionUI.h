// The chest progress meter on the start screen: the stored chest progress as a bar and a
// percentage, a one-second fill animation of the next tenth when the chest opens, and the
// tenth added to the store when the game moves on to the next level.
//
// The meter object carries the frame image; child 0 the fill image, child 1 the percentage text.
#pragma once

#include "platform/component.h"
#include "shared/LevelLoader.h"

namespace axle {

class UiImage;
class UiText;

class progressionUI : public Component {
  AXLE_COMPONENT(progressionUI)
 private:
  LevelLoader levelLoader;
  float tempprog = 0;  // the fill value being animated
  bool stop = false;   // used up for this scene: full at creation, or the animation has started

 public:
  // Shows the stored progress, or hides the meter once it is full.
  void creation() override;
  // Starts the fill animation once per scene, unless the meter is full.
  void updateprogress();
  // Adds 0.1 to the stored progress.
  void saveprogress();

 private:
  Routine progressrate();
  void Loadprogression();
  void Saveprogression();

  void show(float fraction);
  void setShown(bool shown);
  UiImage* frameImage() const;
  UiImage* barImage() const;
  UiText* label() const;
};

}  // namespace axle
