// What a trigger or collision callback is told about the other side of the contact.
#pragma once

#include <cstdint>
#include <string_view>

namespace axle {

class Collider;
class SceneObject;

// In an exit sent because the other side was destroyed, `other` and `otherObject` are null and
// `otherTag` is the tag that object had.
struct Contact {
  Collider* self = nullptr;            // the collider of the receiving side that touched
  Collider* other = nullptr;           // the other collider
  std::uint32_t otherId = 0;           // the other collider's stable id, kept in a gone exit
  SceneObject* otherObject = nullptr;  // the object holding that collider
  std::string_view otherTag;           // that object's tag
  bool compareTag(std::string_view tag) const { return otherTag == tag; }
};

}  // namespace axle
