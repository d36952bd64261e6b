// The pooled objects of the collectible pool: created once, shown for the records of the columns
// around the rider and recycled from the front of the queue once the rider has passed them.
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/PhysicsLayers.h"
#include "game/core/GameController.h"
#include "game/items/Collectible.h"
#include "game/items/CollectibleArt.h"
#include "game/items/CollectiblePool.h"

namespace vorlin {

void CollectiblePool::Start() {
    StartPool();
}

void CollectiblePool::StartPool() {
    Collectible::ResetSharedState();
    // Pick-ups meet only the rider: no pair tests between thousands of triggers.
    for (int layer = 0; layer < PhysicsLayers::kMaxLayers; ++layer)
        PhysicsLayers::IgnoreLayerCollision(PhysicsLayers::kCollectible, layer,
                                            layer != PhysicsLayers::kPlayer);
    Collectibles.reserve(size_t(std::max(BasePoolSize, 0)) + 16);
    for (int i = int(Collectibles.size()); i < BasePoolSize; ++i) CreatePooledObject(glm::vec3(0.0f));
}

const Template& CollectiblePool::PooledObjectTemplate() const {
    return PooledTemplate ? *PooledTemplate : PooledCollectibleTemplate();
}

GameObject* CollectiblePool::CreatePooledObject(const glm::vec3& position) {
    Transform* root = CollectiblePoolRoot ? &CollectiblePoolRoot->transform() : nullptr;
    GameObject* go = scene().Instantiate(PooledObjectTemplate(), position, glm::quat(1, 0, 0, 0), root);
    go->SetActive(false);
    Collectibles.emplace_back(go);
    return go;
}

bool CollectiblePool::IsComplete() const {
    return double(Collectibles.size()) >= 0.95 * double(PoolMaxSize);
}

void CollectiblePool::ActiveCollectibleForColumn(int id, bool active) {
    if (id < 0 || id >= ColumnCount()) return;
    if (active)
        ActivateColumn(id);
    else
        RecycleColumn(id);
}

void CollectiblePool::ActivateColumn(int id) {
    const std::vector<glm::vec3>& positions = CollectiblePositionsByColumn[size_t(id)];
    const std::vector<CollectibleInfo>& infos = CollectibleInfosByColumn[size_t(id)];
    for (size_t i = 0; i < positions.size(); ++i) {
        GameObject* go = nullptr;
        while (LastInactiveColIndex < int(Collectibles.size())) {
            go = Collectibles[size_t(LastInactiveColIndex)].Get();
            if (!go) {
                // Lost with a world it should not have been under: made again in place.
                Transform* root = CollectiblePoolRoot ? &CollectiblePoolRoot->transform() : nullptr;
                go = scene().Instantiate(PooledObjectTemplate(), positions[i], glm::quat(1, 0, 0, 0), root);
                go->SetActive(false);
                Collectibles[size_t(LastInactiveColIndex)] = go;
            }
            if (!go->activeSelf()) break;
            ++LastInactiveColIndex;
            go = nullptr;
        }
        if (!go) go = CreatePooledObject(positions[i]);
        go->transform().SetPosition(positions[i]);
        if (auto* c = go->GetComponent<Collectible>()) c->Convert(infos[i].IsCoin, infos[i].IsBonus);
        go->SetActive(true);
        ++LastInactiveColIndex;
    }
}

void CollectiblePool::RecycleColumn(int id) {
    const GameController* gc = GameController::Instance;
    const GameObject* rider = gc ? gc->playerReference.Get() : nullptr;
    if (!rider) return;
    const float riderX = rider->transform().Position().x;
    const size_t count = CollectiblePositionsByColumn[size_t(id)].size();
    for (size_t i = 0; i < count; ++i) {
        // Only objects in use are recycled: the front is idle once the cursor is back at 0.
        if (LastInactiveColIndex <= 0 || Collectibles.empty()) return;
        GameObject* first = Collectibles.front().Get();
        if (first && first->transform().Position().x >= riderX) continue;
        Collectibles.RotateFrontToBack();
        if (first) first->SetActive(false);
        --LastInactiveColIndex;
    }
}

}  // namespace vorlin
