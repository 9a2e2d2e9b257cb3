// A magnet pickup: the first collider into its trigger uses it up; when that collider is the
// player's ("Player") the magnet switches off and disappears. It neither moves nor pulls.
#pragma once

#include <cstdint>

#include "platform/component.h"

namespace axle {

class SceneObject;

class magnet : public Component {
  AXLE_COMPONENT(magnet)
 private:
  bool go = false;

 public:
  SceneObject* car = nullptr;  // the object above the player collider that took it

 private:
  bool one = false;  // it has reacted to its first visitor
  std::int32_t j = 0;

 public:
  void describe(FieldVisitor& v) override;
  void triggerEnter(const Contact& c) override;
};

}  // namespace axle
