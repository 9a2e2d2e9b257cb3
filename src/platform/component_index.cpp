#include "platform/component_index.h"

#include "platform/world.h"

namespace axle {

ComponentIndex::ComponentIndex(const World& world) {
  std::uint32_t object = 0;
  // The last group used: an object's components and its neighbours' are mostly of few types.
  std::size_t last = 0;
  world.forEachObject([&](SceneObject& o) {
    objects_.push_back(&o);
    std::uint32_t slot = 0;
    for (const auto& c : o.components()) {
      // Through a reference: clang warns that the smart pointer's operator* runs inside typeid.
      const Component& component = *c;
      const std::type_info* type = &typeid(component);
      if (last >= groups_.size() || groups_[last].type != type) {
        last = static_cast<std::size_t>(
            std::find_if(groups_.begin(), groups_.end(), [&](const Group& g) { return g.type == type; }) -
            groups_.begin());
        if (last == groups_.size()) groups_.push_back({type, {}});
      }
      groups_[last].entries.push_back({object, slot++, c.get()});
    }
    ++object;
  });
}

std::vector<std::string_view> ComponentIndex::typeNames() const {
  std::vector<std::string_view> names;
  for (const Group& g : groups_) {
    const std::string_view name = g.entries.front().component->typeName();
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  return names;
}

}  // namespace axle
