// Demo: keeps its root object across scene loads and counts the scenes it has lived in, in
// this run (`scenesSeen`) and in every run so far (the stored int "demo_scenes").
#pragma once

#include "platform/fields.h"

namespace axle {

class DemoKeeper : public Component {
  AXLE_COMPONENT(DemoKeeper)
 public:
  int scenesSeen = 0;

  void describe(FieldVisitor& v) override;
  void loaded() override;
  void frame() override;

 private:
  int lastScene_ = -1;
};

}  // namespace axle
