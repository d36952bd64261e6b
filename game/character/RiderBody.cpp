/*
 * Gives the rider's root its trigger circle and recognises that circle when other code meets a
 * collider.
 */
#include "game/character/RiderBody.h"

#include "engine/core/GameObject.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/PhysicsLayers.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "game/character/CharacterController.h"

namespace vorlin {

void AddRiderBody(GameObject& root) {
    root.AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
    // With the offset below, the circle covers heights 0.25 to 1.15 above the root.
    auto* body = root.AddComponent<CircleCollider2D>(0.45f);
    body->SetOffset({0.0f, 0.7f});
    body->SetPhysicsLayer(PhysicsLayers::kPlayer);
    body->SetTrigger(true);
}

// AddRiderBody sets the layer only; the tag and the CharacterController must be put on the same
// object elsewhere.
bool IsRiderBody(const Collider2D& collider) {
    return collider.physicsLayer() == PhysicsLayers::kPlayer && collider.gameObject().CompareTag("Player") &&
           collider.gameObject().GetComponent<CharacterController>() != nullptr;
}

}  // namespace vorlin
