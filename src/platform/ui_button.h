// A UI button bound to one operation of a component (`target` + `operation`, as written in
// the scene file). The scene loader resolves the binding; press() calls it when the button
// is enabled and on an active object, which is what a tap and a script's `press` do.
#pragma once

#include <functional>
#include <string>

#include "platform/ui_element.h"

namespace axle {

class UiButton : public UiElement {
  AXLE_COMPONENT(UiButton)
 public:
  Component* target = nullptr;
  std::string operation;
  Color color{};
  Color disabledColor{0.6f, 0.6f, 0.6f, 0.6f};

  void describe(FieldVisitor& v) override;

  void bind(std::function<void()> call) { call_ = std::move(call); }
  bool bound() const { return static_cast<bool>(call_); }
  // Returns whether the operation ran.
  bool press();

 private:
  std::function<void()> call_;
};

}  // namespace axle
