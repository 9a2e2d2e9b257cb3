/*
 * Adds the rigid body and both collider types to the catalog it is given, keeping no state itself.
 */
#include "engine/physics/physics_components.h"

#include "platform/box_collider.h"
#include "platform/component_catalog.h"
#include "platform/mesh_collider.h"
#include "platform/rigid_body.h"

namespace axle {

void registerPhysicsComponents(ComponentCatalog& catalog) {
  catalog.add<RigidBody>();
  catalog.add<BoxCollider>();
  catalog.add<MeshCollider>();
}

}  // namespace axle
