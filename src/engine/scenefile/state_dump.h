// A JSON picture of the running game for tests and scripts:
//   {"scene": 3, "time": 1.25, "frame": 75, "objects": [
//     {"path": "HUD/start", "name": "start", "tag": "Untagged", "active": true,
//      "position": [0, 0, 0], "components": [
//        {"type": "UiText", "enabled": true, "text": "LEVEL 1", "fields": {...}}, ...]}, ...]}
// Objects come in scene order, inactive ones included; "active" is the object's own flag and
// "position" its world position. Each component lists its visible state (built-ins only) and
// its editor fields. The app adds the services' records under "services".
#pragma once

#include <nlohmann/json.hpp>

namespace axle {

class Component;
class Engine;
class SceneObject;

nlohmann::ordered_json dumpState(Engine& engine);
nlohmann::ordered_json dumpObject(const SceneObject& object);
nlohmann::ordered_json dumpComponent(Component& component);

}  // namespace axle
