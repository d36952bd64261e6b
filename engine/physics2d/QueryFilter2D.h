#pragma once
// Which colliders a 2D query may return: by physics layer, by depth band on the object's world z,
// and whether triggers count.
#include <cstdint>
#include <limits>

#include "engine/physics2d/PhysicsLayers.h"

namespace vorlin {

struct QueryFilter2D {
    uint32_t layerMask = PhysicsLayers::kAllLayers;
    float minDepth = -std::numeric_limits<float>::infinity();
    float maxDepth = std::numeric_limits<float>::infinity();
    bool includeTriggers = false;
};

}  // namespace vorlin
