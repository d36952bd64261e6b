#pragma once
// A group of pick-ups laid out around a point (an arc in the air, a row on the floor, an arrow,
// a fill of a whole chunk). Laying the pattern records every pick-up with the pool.
#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace vorlin {

class PickupTemplate;

enum class PatternPlacing { BigInAir = 0, MediumInAir = 1, Floor = 2 };

class CollectiblePattern {
public:
    struct Item {
        glm::vec3 LocalPosition{0.0f};
        const PickupTemplate* Template = nullptr;
    };

    std::string Name;
    PatternPlacing Placing = PatternPlacing::Floor;
    std::vector<Item> Collectibles;

    // Records every item at position + its own offset with the collectible pool.
    void AddCollectiblesToPool(const glm::vec3& position) const;
};

}  // namespace vorlin
