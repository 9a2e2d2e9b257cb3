// Writes a component's editor fields into a JSON object, in the form scene files use, for
// state dumps. References are written as the path of the object they point to (null when
// unset); floats so that they read back bit for bit.
#pragma once

#include <nlohmann/json.hpp>

#include "platform/fields.h"

namespace axle {

// The shortest text that reads back as exactly `value`, as a JSON number.
nlohmann::ordered_json floatJson(float value);
nlohmann::ordered_json vec3Json(Vec3 v);
nlohmann::ordered_json colorJson(Color c);
nlohmann::ordered_json materialJson(const Material& m);

class FieldWriter final : public FieldVisitor {
 public:
  const nlohmann::ordered_json& result() const { return out_; }

  using FieldVisitor::field;
  void field(std::string_view name, bool& value) override;
  void field(std::string_view name, int& value) override;
  void field(std::string_view name, float& value) override;
  void field(std::string_view name, std::string& value) override;
  void field(std::string_view name, Vec2& value) override;
  void field(std::string_view name, Vec3& value) override;
  void field(std::string_view name, Color& value) override;
  void field(std::string_view name, Material& value) override;
  void field(std::string_view name, std::vector<float>& value) override;
  void field(std::string_view name, std::vector<Vec3>& value) override;
  void field(std::string_view name, std::vector<Material>& value) override;
  void field(std::string_view name, std::vector<AnimState>& value) override;
  void field(std::string_view name, SceneObject*& ref) override;
  void field(std::string_view name, std::vector<SceneObject*>& refs) override;
  void componentField(std::string_view name, Component*& ref, ComponentKind kind) override;
  void componentList(std::string_view name, std::vector<Component*>& refs, ComponentKind kind) override;

 private:
  nlohmann::ordered_json& slot(std::string_view name) { return out_[std::string(name)]; }

  nlohmann::ordered_json out_ = nlohmann::ordered_json::object();
};

}  // namespace axle
