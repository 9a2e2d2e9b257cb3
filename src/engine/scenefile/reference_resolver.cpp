/*
 * Looks up the declared path of each reference field as describe() calls in. A field missing from
 * the declaration is left as it is; otherwise the pointer is set or the list rebuilt through
 * ObjectLookup, which throws when a path leads nowhere.
 */
#include "engine/scenefile/reference_resolver.h"

namespace axle {

// FieldReader has checked the form: a string or null, or an array of strings.

void ReferenceResolver::field(std::string_view name, SceneObject*& ref) {
  const FieldDecl* f = decl_.find(name);
  if (!f) return;
  // The field's own scope goes along, so "~" is looked up in the prefab instance recorded for this
  // field.
  ref = f->value->is_null() ? nullptr
                            : &lookup_.object(f->value->get_ref<const std::string&>(), f->scope, f->origin);
}

void ReferenceResolver::field(std::string_view name, std::vector<SceneObject*>& refs) {
  const FieldDecl* f = decl_.find(name);
  if (!f) return;
  // The declared list replaces what the component put there itself; an empty array leaves the list
  // empty.
  refs.clear();
  for (std::size_t i = 0; i < f->value->size(); ++i)
    refs.push_back(&lookup_.object((*f->value)[i].get_ref<const std::string&>(), f->scope, f->origin.at(i)));
}

void ReferenceResolver::componentField(std::string_view name, Component*& ref, ComponentKind kind) {
  const FieldDecl* f = decl_.find(name);
  if (!f) return;
  ref = f->value->is_null()
            ? nullptr
            : &lookup_.component(f->value->get_ref<const std::string&>(), kind, f->scope, f->origin);
}

void ReferenceResolver::componentList(std::string_view name, std::vector<Component*>& refs,
                                      ComponentKind kind) {
  const FieldDecl* f = decl_.find(name);
  if (!f) return;
  refs.clear();
  for (std::size_t i = 0; i < f->value->size(); ++i)
    refs.push_back(
        &lookup_.component((*f->value)[i].get_ref<const std::string&>(), kind, f->scope, f->origin.at(i)));
}

}  // namespace axle
