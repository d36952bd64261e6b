#pragma once
// The ice segments of ice chunks, and how chunks recognise the player's rider.
#include <glm/glm.hpp>

namespace vorlin {

class Chunk;
class Collider2D;
class GameObject;

// One ice segment from start to end (world positions) under the chunk, chained after previous.
// Uses WorldHooks::CreateIceSegment when installed, the built-in segment otherwise.
GameObject* CreateIceSegmentFor(Chunk& chunk, const glm::vec3& start, const glm::vec3& end,
                                GameObject* previous);
// An unbreakable ice ramp segment, 5 units wide, in the current ramp skin, white.
GameObject* CreateBuiltInIceSegment(Chunk& chunk, const glm::vec3& start, const glm::vec3& end,
                                    GameObject* previous);
// Whether the collider belongs to the player's rider (its object or an ancestor is tagged "Player").
bool IsPlayerRiderCollider(Collider2D& collider);

}  // namespace vorlin
