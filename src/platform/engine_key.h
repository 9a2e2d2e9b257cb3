// A passkey for the engine's bookkeeping on Component, World and SceneObject (lifecycle flags,
// attaching, resuming routines, moving roots between worlds, change notices). Members that
// take one can be called only with a key, and only the engine (engine/engine_key.h) and these
// three classes among themselves can make one: game code, which cannot include engine
// headers, cannot reach them.
#pragma once

namespace axle {

class EngineKey {
 private:
  EngineKey() = default;
  friend class Component;
  friend class SceneObject;
  friend class World;
  friend EngineKey engineKey();
};

}  // namespace axle
