// Shows an ornament together with the mesh it belongs to: each frame `among` is active exactly
// while the MeshRenderer on this component's object is enabled.
#pragma once

#include "platform/component.h"

namespace axle {

class MeshRenderer;
class SceneObject;

class amongchar : public Component {
  AXLE_COMPONENT(amongchar)
 public:
  SceneObject* among = nullptr;

  void describe(FieldVisitor& v) override;
  void creation() override;
  void frame() override;

 private:
  MeshRenderer* mesh_ = nullptr;  // found once at creation
};

}  // namespace axle
