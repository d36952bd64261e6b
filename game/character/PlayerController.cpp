/*
 * Sets depth limits of -2.5 and 2.5 after the base setup, and records the position while grounded.
 */
#include "game/character/PlayerController.h"

#include "engine/core/Transform.h"

namespace vorlin {

void PlayerController::Init(bool isSkin) {
    CharacterController::Init(isSkin);
    _minDepth = -2.5f;
    _maxDepth = 2.5f;
}

void PlayerController::AfterLateUpdate() {
    if (IsGrounded()) LastSafeSpot = transform().Position();
}

}  // namespace vorlin
