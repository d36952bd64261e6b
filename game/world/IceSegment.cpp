#include "game/world/IceSegment.h"

#include "game/world/WorldHooks.h"

// The built-in segment (an unbreakable ice ramp) is made here once the ramp component is in.
namespace vorlin {

GameObject* CreateIceSegmentFor(Chunk& chunk, const glm::vec3& start, const glm::vec3& end,
                                GameObject* previous) {
    if (WorldHooks::CreateIceSegment) return WorldHooks::CreateIceSegment(chunk, start, end, previous);
    return CreateBuiltInIceSegment(chunk, start, end, previous);
}

GameObject* CreateBuiltInIceSegment(Chunk&, const glm::vec3&, const glm::vec3&, GameObject*) {
    return nullptr;
}

}  // namespace vorlin
