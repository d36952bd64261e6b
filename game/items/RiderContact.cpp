/*
 * Tests the layer before looking up the component, so colliders on other layers cost no lookup and
 * a player-layer object without a PlayerController still gives null.
 */
#include "game/items/RiderContact.h"

#include "engine/core/GameObject.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/PhysicsLayers.h"
#include "game/character/PlayerController.h"

namespace vorlin {

PlayerController* PlayerRiderOf(Collider2D& collider) {
    if (collider.physicsLayer() != PhysicsLayers::kPlayer) return nullptr;
    return collider.gameObject().GetComponent<PlayerController>();
}

}  // namespace vorlin
