// The engine's key to the bookkeeping members of Component, World and SceneObject.
#pragma once

#include "platform/engine_key.h"

namespace axle {

// Inline: the frame loop asks for it for every component it calls.
inline EngineKey engineKey() { return EngineKey{}; }

}  // namespace axle
