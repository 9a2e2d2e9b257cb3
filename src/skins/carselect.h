// Shows the player car's look: sits on "MainCar", whose first eight children are the car
// variants in skin-number order, all inactive in the scene file. At load it activates the
// stored skin's variant; selectcar() switches variants while the level runs. After either,
// the chase camera re-binds to the "eyetarget" inside the variant now shown.
#pragma once

#include "platform/component.h"
#include "shared/LevelLoader.h"

namespace axle {

class carselect : public Component {
  AXLE_COMPONENT(carselect)
 public:
  static constexpr int kVariants = 8;

  void loaded() override;
  // Hides every variant, then shows the one of the stored skin number.
  void selectcar();

 private:
  void Loadselection();
  // Activates variant `selection` when it is 0..7 (variant 0 with a warning line otherwise),
  // then re-targets the camera.
  void showStoredVariant();

  LevelLoader levelLoader;
};

}  // namespace axle
