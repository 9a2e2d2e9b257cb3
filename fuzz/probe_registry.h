// The component types the scene fuzz targets build with: the built-ins, the tests' probes and
// whatever the target adds (physics, for one), registered once per process.
#pragma once

#include "engine/scenefile/component_registry.h"
#include "scenefile/probe.h"

namespace axle::fuzz {

inline const ComponentRegistry& probeRegistry(void (*more)(ComponentCatalog&) = nullptr) {
  static const ComponentRegistry* const registry = [&] {
    auto* made = new ComponentRegistry;
    made->registerBuiltins();
    made->add<test::Probe>();
    made->add<test::Gauge>();
    made->add<test::FancyGauge>();
    if (more) more(*made);
    return made;
  }();
  return *registry;
}

}  // namespace axle::fuzz
