#include "engine/scenefile/state_dump.h"

#include "engine/engine.h"
#include "engine/scenefile/field_writer.h"
#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/mesh_renderer.h"
#include "platform/particle_effect.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_slider.h"
#include "platform/ui_text.h"

namespace axle {

using Json = nlohmann::ordered_json;

namespace {
// What a built-in shows, beside its editor fields.
void addVisibleState(Component& c, Json& out) {
  // The casts are tried in turn and the first match ends the chain, so a component gets the keys
  // of one branch at most. A type with no branch here adds nothing and still gets its "fields".
  if (auto* text = dynamic_cast<UiText*>(&c)) {
    out["text"] = text->text;
  } else if (auto* image = dynamic_cast<UiImage*>(&c)) {
    out["color"] = colorJson(image->color);
    out["fill"] = floatJson(image->fill);
  } else if (auto* slider = dynamic_cast<UiSlider*>(&c)) {
    out["value"] = floatJson(slider->value);
  } else if (auto* button = dynamic_cast<UiButton*>(&c)) {
    out["operation"] = button->operation;
  } else if (auto* camera = dynamic_cast<Camera*>(&c)) {
    out["fieldOfView"] = floatJson(camera->fieldOfView);
  } else if (auto* effect = dynamic_cast<ParticleEffect*>(&c)) {
    out["playing"] = effect->isPlaying();
  } else if (auto* animator = dynamic_cast<Animator*>(&c)) {
    out["state"] = animator->currentState();
  } else if (auto* renderer = dynamic_cast<MeshRenderer*>(&c)) {
    out["material"] = materialJson(renderer->material);
  }
}
}  // namespace

Json dumpComponent(Component& component) {
  Json out = {{"type", std::string(component.typeName())}, {"enabled", component.enabled()}};
  addVisibleState(component, out);
  FieldWriter fields;
  // The component reports its own fields to the writer, so result() has to be taken after
  // describe().
  component.describe(fields);
  out["fields"] = fields.result();
  return out;
}

Json dumpObject(const SceneObject& object) {
  Json components = Json::array();
  for (const auto& c : object.components()) components.push_back(dumpComponent(*c));
  return {{"path", object.path()},
          {"name", object.name()},
          {"tag", object.tag()},
          {"active", object.activeSelf()},
          {"position", vec3Json(object.transform().position())},
          {"components", std::move(components)}};
}

Json dumpState(Engine& engine) {
  engine.catchUpUndone();  // hidden pieces show where their last frame put them
  Json objects = Json::array();
  engine.world().forEachObject([&](SceneObject& o) { objects.push_back(dumpObject(o)); });
  return {{"scene", engine.activeSceneIndex()},
          {"time", floatJson(engine.time())},
          {"frame", engine.frameCount()},
          {"objects", std::move(objects)}};
}

}  // namespace axle
