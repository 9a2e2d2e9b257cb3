// Every component of a world grouped by dynamic type, in scene order, for a run of scans that
// ask for one type after another while the tree holds still (the layout rules: some thirty
// walks of a thousand objects per scene otherwise). A world that has one pinned answers allOf
// from it, and walks every object from its list; whoever pins it keeps the tree unchanged until
// it is unpinned.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/component.h"

namespace axle {

class SceneObject;
class World;

class ComponentIndex {
 public:
  explicit ComponentIndex(const World& world);
  ComponentIndex(const ComponentIndex&) = delete;
  ComponentIndex& operator=(const ComponentIndex&) = delete;

  // What a walk in scene order calling getComponent<T>() on each object finds: the first T of
  // every object that has one.
  template <class T>
  std::vector<T*> firstOfEach() const {
    std::vector<Entry> hits;
    std::size_t groups = 0;
    for (const Group& g : groups_) {
      if (!componentAs<T>(g.entries.front().component)) continue;
      hits.insert(hits.end(), g.entries.begin(), g.entries.end());
      ++groups;
    }
    // Entries of one group come in scene order; those of several are merged into it.
    if (groups > 1)
      std::sort(hits.begin(), hits.end(), [](const Entry& a, const Entry& b) {
        return a.object != b.object ? a.object < b.object : a.slot < b.slot;
      });
    std::vector<T*> found;
    found.reserve(hits.size());
    for (std::size_t i = 0; i < hits.size(); ++i)
      if (i == 0 || hits[i].object != hits[i - 1].object) found.push_back(componentAs<T>(hits[i].component));
    return found;
  }

  // Every component type name present, each once.
  std::vector<std::string_view> typeNames() const;
  // Every object of the world in scene order, for walks that look at each.
  const std::vector<SceneObject*>& objects() const { return objects_; }

 private:
  struct Entry {
    std::uint32_t object = 0;  // place in scene order
    std::uint32_t slot = 0;    // place among the object's components
    Component* component = nullptr;
  };
  struct Group {
    const std::type_info* type = nullptr;
    std::vector<Entry> entries;
  };
  Group& groupOf(const std::type_info* type);

  std::vector<Group> groups_;
  std::vector<SceneObject*> objects_;
};

}  // namespace axle
