// Sets a new component's editor fields from its ComponentDecl, with type checks: the first
// pass of a build, run through the component's describe(). Reference fields are only checked
// for their form here; ReferenceResolver looks them up once every object exists.
#pragma once

#include <string_view>
#include <vector>

#include "engine/scenefile/scene_decl.h"
#include "platform/fields.h"

namespace axle {

class FieldReader final : public FieldVisitor {
 public:
  // What a reader keeps while it runs, handed from one reader to the next so a scene of a
  // thousand components does not allocate it a thousand times.
  struct Scratch {
    std::vector<bool> used;               // by the declaration's field index
    std::vector<std::string_view> known;  // the names describe() listed, for the error text
  };
  FieldReader(const ComponentDecl& decl, Scratch& scratch)
      : decl_(decl), used_(scratch.used), known_(scratch.known) {
    used_.assign(decl.fields.size(), false);
    known_.clear();
  }

  // Throws at the first field of the declaration that describe() did not list.
  void finish() const;
  bool sawReferences() const { return references_; }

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
  // The declared value for `name`, marked as used, or nullptr when the file leaves it out.
  const FieldDecl* take(std::string_view name);
  void singleReference(std::string_view name, std::string_view expected);
  void referenceList(std::string_view name, std::string_view expected);

  const ComponentDecl& decl_;
  std::vector<bool>& used_;
  std::vector<std::string_view>& known_;
  bool references_ = false;
};

}  // namespace axle
