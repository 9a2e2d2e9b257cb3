// Registers the physics components scene files may name: RigidBody, BoxCollider and
// MeshCollider.
#pragma once

namespace axle {

class ComponentCatalog;

void registerPhysicsComponents(ComponentCatalog& catalog);

}  // namespace axle
