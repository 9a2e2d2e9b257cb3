// Components with one editor field of every kind, for the scene-file tests.
#pragma once

#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/component.h"
#include "platform/fields.h"
#include "platform/scene_object.h"

namespace axle::test {

// A component reference field of this type accepts Gauge and FancyGauge.
class Gauge : public Component {
  AXLE_COMPONENT(Gauge)
 public:
  float level = 0;
  void describe(FieldVisitor& v) override { v.field("level", level); }
};

// Inherits describe(), so it offers the same "level" field as Gauge.
class FancyGauge : public Gauge {
  AXLE_COMPONENT(FancyGauge)
};

class Probe : public Component {
  AXLE_COMPONENT(Probe)
 public:
  bool flag = false;
  int count = 0;
  float speed = 0;
  std::string label;
  Vec2 size{};
  Vec3 offset{};
  Color tint{};
  Material material;
  std::vector<float> weights;
  std::vector<Vec3> points;
  std::vector<Material> skins;
  // The references from here down are plain pointers that Probe never deletes; single ones start
  // null and lists start empty.
  SceneObject* target = nullptr;
  std::vector<SceneObject*> targets;
  Gauge* gauge = nullptr;
  std::vector<Gauge*> gauges;
  Camera* camera = nullptr;

  // Neither counter is passed to describe(), so a visitor sees no such field. reset() counts its
  // own calls and leaves presses alone: press, press, reset gives 2 and 1.
  int presses = 0;
  int resets = 0;
  void press() { ++presses; }
  void reset() { ++resets; }

  // A visitor learns of a member only through its line here, so a new field needs one too. The
  // operations are bound to this instance.
  void describe(FieldVisitor& v) override {
    v.field("flag", flag);
    v.field("count", count);
    v.field("speed", speed);
    v.field("label", label);
    v.field("size", size);
    v.field("offset", offset);
    v.field("tint", tint);
    v.field("material", material);
    v.field("weights", weights);
    v.field("points", points);
    v.field("skins", skins);
    v.field("target", target);
    v.field("targets", targets);
    v.field("gauge", gauge);
    v.field("gauges", gauges);
    v.field("camera", camera);
    v.operation("press", this, &Probe::press);
    v.operation("reset", this, &Probe::reset);
  }
};

}  // namespace axle::test
