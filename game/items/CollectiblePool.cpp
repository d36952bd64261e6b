/*
 * Keeps two things apart: records of where pick-ups belong, sorted into columns by x, and a
 * limited set of reusable objects. Creating a collectible may add an object and files a record;
 * clearing the records for a new level leaves the objects in place.
 */
#include "game/items/CollectiblePool.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "game/items/PickupTemplate.h"

namespace vorlin {

void CollectiblePool::Awake() {
    Instance = this;
    // A phone's growth limit until the screen controller sets the device's.
    PoolMaxSize = BasePoolSize;
}

void CollectiblePool::OnDestroy() {
    // A newer pool may already have taken over Instance, and that one must stay.
    if (Instance == this) Instance = nullptr;
}

int CollectiblePool::ColumnOf(float x) {
    // floor rounds down below zero as well: half a column left of 0 gives -1, where a plain cast
    // would give 0.
    return int(std::floor(x / ColumnWidth));
}

void CollectiblePool::CreateCollectible(const PickupTemplate& tpl, const glm::vec3& position) {
    // The pool grows with the records until it reaches its limit.
    if (int(Collectibles.size()) <= PoolMaxSize) CreatePooledObject(position);
    const int c = ColumnOf(position.x);
    if (c < 0) return;
    if (size_t(c) >= CollectiblePositionsByColumn.size()) {
        // Both lists grow and fill together, so the same column and index always mean the same
        // pick-up. Columns skipped on the way stay empty.
        CollectiblePositionsByColumn.resize(size_t(c) + 1);
        CollectibleInfosByColumn.resize(size_t(c) + 1);
    }
    CollectiblePositionsByColumn[size_t(c)].push_back(position);
    CollectibleInfosByColumn[size_t(c)].push_back({tpl.IsCoin, tpl.IsBonus});
}

void CollectiblePool::ResetBeforeCreatingLevel() {
    CollectiblePositionsByColumn.clear();
    CollectibleInfosByColumn.clear();
}

void CollectiblePool::SetCollectiblesActive(bool active) {
    if (active) {
        // Only the first LastInactiveColIndex objects are switched on, or fewer if the pool is
        // smaller. Switching off covers the whole pool and sets the index back to 0.
        const int n = std::min(LastInactiveColIndex, int(Collectibles.size()));
        for (int i = 0; i < n; ++i)
            if (GameObject* go = Collectibles[size_t(i)].Get()) go->SetActive(true);
        return;
    }
    for (Ref<GameObject>& c : Collectibles)
        if (GameObject* go = c.Get()) go->SetActive(false);
    LastInactiveColIndex = 0;
}

// Moves pooled objects out from under root, so that they no longer share its fate; without a pool
// root they get no parent.
void CollectiblePool::ReclaimObjectsUnder(const Transform& root) {
    Transform* poolRoot = CollectiblePoolRoot ? &CollectiblePoolRoot->transform() : nullptr;
    for (Ref<GameObject>& c : Collectibles) {
        GameObject* go = c.Get();
        if (go && go->transform().IsChildOf(&root)) go->transform().SetParent(poolRoot, true);
    }
}

size_t CollectiblePool::RecordCount() const {
    size_t n = 0;
    for (const auto& col : CollectiblePositionsByColumn) n += col.size();
    return n;
}

}  // namespace vorlin
