// A component that records its hooks as "name:hook" lines into a shared log, so tests can
// check the order the engine calls them in.
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/scene_object.h"

namespace axle::test {

using HookLog = std::vector<std::string>;

class Spy : public Component {
  AXLE_COMPONENT(Spy)
 public:
  Spy(HookLog& log, std::string name) : log_(log), name_(std::move(name)) {}
  bool recordFrames = true;

  void loaded() override { note("loaded"); }
  void creation() override { note("creation"); }
  void frame() override {
    if (recordFrames) note("frame");
  }
  void lateFrame() override {
    if (recordFrames) note("late");
  }
  void physicsStep() override {
    if (recordFrames) note("step");
  }

  void note(const std::string& what) { log_.push_back(name_ + ":" + what); }

 private:
  HookLog& log_;
  std::string name_;
};

}  // namespace axle::test
