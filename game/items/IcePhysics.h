#pragma once
// The physics the ice bucket needs: the floor overlap that breaks the stack (the level's floors
// are 2D colliders on the "Floor" layer; the side view makes the stack's box a rectangle), and
// the rigid pieces that fly off when it breaks (3D bodies).
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/Bounds.h"

namespace vorlin {

class GameObject;

namespace IcePhysics {

// The bounds of the first collider on `layers` (2D physics layers) overlapping the box, if any.
bool FirstOverlap(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& rotation,
                  uint32_t layers, Bounds& hitBounds);
// Gives every rigid body under `root` its own impulse: a random vector inside the unit sphere
// (the game's generator) times strength. Returns how many bodies were pushed.
int PushEachRandomly(GameObject& root, float strength);
// A tumbling chip of ice: a box body the size of the chip's unit cube (scaled with its object).
void AddPieceBody(GameObject& chip, float mass);

}  // namespace IcePhysics
}  // namespace vorlin
