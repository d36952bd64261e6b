#pragma once
// The ice segments of ice chunks.
#include <glm/glm.hpp>

namespace vorlin {

class Chunk;
class GameObject;

// One ice segment from start to end (world positions) under the chunk, chained after previous.
// Made by the builder's WorldHooks::CreateIceSegment (the built-in segment unless replaced).
GameObject* CreateIceSegmentFor(Chunk& chunk, const glm::vec3& start, const glm::vec3& end,
                                GameObject* previous);
// An unbreakable ice ramp segment, 5 units wide, in the current ramp skin, white.
GameObject* CreateBuiltInIceSegment(Chunk& chunk, const glm::vec3& start, const glm::vec3& end,
                                    GameObject* previous);

}  // namespace vorlin
