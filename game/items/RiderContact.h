#pragma once
// Whether a collider that touched a pick-up or an obstacle is the player's rider.
namespace vorlin {

class Collider2D;
class PlayerController;

// The player's rider whose body is this collider, or null for anything else.
PlayerController* PlayerRiderOf(Collider2D& collider);

}  // namespace vorlin
