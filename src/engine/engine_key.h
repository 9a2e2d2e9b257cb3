// The engine's key to the bookkeeping members of Component, World and SceneObject.
#pragma once

#include "platform/engine_key.h"

namespace axle {

EngineKey engineKey();

}  // namespace axle
