// Every component type scene files may name, and every layout rule, in one registry: the
// built-ins, physics, the demo's and each game folder's. The programs and the tests that load
// real levels call this; nothing else registers.
#pragma once

namespace axle {

class ComponentRegistry;

// A game folder's rule registered without a component type runs on every level: a scene
// holding at least one of the game's components. Scenes made only of engine components, such
// as the demo's, are not levels and skip those rules.
void registerAllComponents(ComponentRegistry& registry);

}  // namespace axle
