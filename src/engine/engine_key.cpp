/*
 * Makes a new `EngineKey` by value on each call, so none is stored.
 */
#include "engine/engine_key.h"

namespace axle {

EngineKey engineKey() { return EngineKey{}; }

}  // namespace axle
