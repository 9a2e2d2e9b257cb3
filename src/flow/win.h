// The finish line: a trigger volume across the track. The first car into it decides the level.
// The player's car ("Player" collider) first: the level is won, the opponent stops driving
// (`enemyend`), the end-bonus stretch shows and the car drives on at 28 without bounces toward
// the finish chest. The opponent ("enemy") first: the level is lost, both cars stop (`lost`) and
// the lose screen shows. Either way `win1` plays once and everything afterwards is ignored.
// `replay` reloads the stored level from a button, without counting or reporting anything.
#pragma once

#include "platform/component.h"
#include "shared/LevelLoader.h"

namespace axle {

class ParticleEffect;
class SceneObject;
class slide;

class win : public Component {
  AXLE_COMPONENT(win)

 private:
  LevelLoader levelLoader;

 public:
  ParticleEffect* win1 = nullptr;  // plays when the result is decided, for a loss too
  bool one = false;                // the result is decided
  bool wino1 = false;              // the player's car was first
  bool lose1 = false;              // the opponent was first
  SceneObject* lose = nullptr;     // "lose"
  SceneObject* levelcomp = nullptr;
  SceneObject* endbonus = nullptr;  // "endbonus"; child 0 shows on a win

  void describe(FieldVisitor& v) override;
  void loaded() override;
  void triggerEnter(const Contact& c) override;

  void replay();

 private:
  void LoadCurrentlevel();
  void playerFirst(const Contact& c);
  void opponentFirst();
  void showLoseScreen();
};

// The player car's controller for a collider of it: the nearest `slide` on the collider's
// object or above it, or nullptr when the collider belongs to no car.
slide* carOfCollider(SceneObject* collider);

}  // namespace axle
