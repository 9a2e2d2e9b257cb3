#include "platform/component_index.h"

#include <array>

#include "platform/world.h"

namespace axle {

ComponentIndex::ComponentIndex(const World& world) {
  std::uint32_t object = 0;
  // Group by type through a small open-addressed table: a scene holds some sixty types, and
  // neighbouring components are seldom of one type.
  constexpr std::size_t kSlots = 256;
  struct Slot {
    const std::type_info* type = nullptr;
    std::size_t group = 0;
  };
  std::array<Slot, kSlots> slots{};
  world.forEachObject([&](SceneObject& o) {
    objects_.push_back(&o);
    std::uint32_t slot = 0;
    for (const auto& c : o.components()) {
      // Through a reference: clang warns that the smart pointer's operator* runs inside typeid.
      const Component& component = *c;
      const std::type_info* type = &typeid(component);
      std::size_t at = (reinterpret_cast<std::uintptr_t>(type) >> 4) % kSlots;
      while (slots[at].type && slots[at].type != type) at = (at + 1) % kSlots;
      if (!slots[at].type) {
        if (groups_.size() >= kSlots / 2) {
          groupOf(type).entries.push_back({object, slot++, c.get()});  // more types than the table holds
          continue;
        }
        slots[at] = {type, groups_.size()};
        groups_.push_back({type, {}});
      }
      groups_[slots[at].group].entries.push_back({object, slot++, c.get()});
    }
    ++object;
  });
}

ComponentIndex::Group& ComponentIndex::groupOf(const std::type_info* type) {
  auto it = std::find_if(groups_.begin(), groups_.end(), [&](const Group& g) { return g.type == type; });
  if (it != groups_.end()) return *it;
  return groups_.emplace_back(Group{type, {}});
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
