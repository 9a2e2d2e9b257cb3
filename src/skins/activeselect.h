// The skin shop's select buttons. Each operation stores its skin number under "selection"
// and has the car's carselect show it at once (carselect reads the number back from the
// store). Skin 5 and skin 0 have no button. The shop disables the buttons of locked skins;
// nothing here checks the unlock values.
#pragma once

#include "platform/component.h"
#include "shared/LevelLoader.h"

namespace axle {

class SceneObject;

class activeselect : public Component {
  AXLE_COMPONENT(activeselect)
 public:
  void describe(FieldVisitor& v) override;
  void creation() override;

  void select1() { select(1); }
  void select2() { select(2); }
  void select3() { select(3); }
  void select4() { select(4); }
  void select6() { select(6); }
  void select7() { select(7); }

 private:
  void select(int skin);
  void Saveselection();

  LevelLoader levelLoader;
  SceneObject* maincar = nullptr;  // "MainCar", found at creation
};

}  // namespace axle
