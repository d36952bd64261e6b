/*
 * Passes a pattern's items to the live pool, shifted by the given point; items without a template
 * are skipped, and without a pool nothing happens.
 */
#include "game/items/CollectiblePattern.h"

#include "game/items/CollectiblePool.h"
#include "game/items/PickupTemplate.h"

namespace vorlin {

void CollectiblePattern::AddCollectiblesToPool(const glm::vec3& position) const {
    CollectiblePool* pool = CollectiblePool::Instance;
    if (!pool) return;
    for (const Item& item : Collectibles)
        if (item.Template) pool->CreateCollectible(*item.Template, position + item.LocalPosition);
}

}  // namespace vorlin
