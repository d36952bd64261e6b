#pragma once
// Where the pick-ups of a level are recorded: per column of the level, the position and kind of
// every pick-up laid by generation. The pooled objects that show the records of the active
// columns live in `Collectibles`.
#include <glm/glm.hpp>

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/items/RingList.h"

namespace vorlin {

class GameObject;
class PickupTemplate;
class Template;
class Transform;

struct CollectibleInfo {
    bool IsCoin = false;
    bool IsBonus = false;
};

class CollectiblePool : public Component {
public:
    static inline CollectiblePool* Instance = nullptr;
    static constexpr float ColumnWidth = 10.0f;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Records one pick-up of the template's kind; nothing is recorded left of x = 0.
    void CreateCollectible(const PickupTemplate& tpl, const glm::vec3& position);
    // Forgets every record (called before a level is built).
    void ResetBeforeCreatingLevel();
    // Shows the pooled objects in use, or hides every pooled object and rewinds the cursor.
    void SetCollectiblesActive(bool active);
    // Moves the pooled objects found below root back under CollectiblePoolRoot.
    void ReclaimObjectsUnder(const Transform& root);
    // One draw of the global generator per pooled object, handed to recolour (a gradient position).
    template <typename F>
    void RecolourAll(F&& recolour);

    // ---- the pooled objects (CollectiblePoolObjects.cpp)
    // Creates BasePoolSize objects, each inactive, under CollectiblePoolRoot.
    void StartPool();
    // Shows the records of a column on pooled objects taken in order from the cursor, or recycles
    // as many objects from the front of the queue as the column has records, once they lie left
    // of the rider.
    void ActiveCollectibleForColumn(int id, bool active);
    // The pool holds at least 95 % of PoolMaxSize objects.
    bool IsComplete() const;
    // One more pooled object at the end of the queue, inactive.
    GameObject* CreatePooledObject(const glm::vec3& position);

    static int ColumnOf(float x);
    int ColumnCount() const { return int(CollectiblePositionsByColumn.size()); }
    size_t RecordCount() const;

    RingList<Ref<GameObject>> Collectibles;  // pooled objects, in use order
    int LastInactiveColIndex = 0;
    int PoolMaxSize = 50000;  // set to BasePoolSize on waking; the screen controller doubles it on tablets
    int BasePoolSize = 1000;
    const PickupTemplate* CollectibleTemplate = nullptr;
    // What pooled objects are made from (the pick-up with both looks when null).
    const Template* PooledTemplate = nullptr;
    Ref<GameObject> CollectiblePoolRoot;
    std::vector<std::vector<glm::vec3>> CollectiblePositionsByColumn;
    std::vector<std::vector<CollectibleInfo>> CollectibleInfosByColumn;

private:
    const Template& PooledObjectTemplate() const;
    void ActivateColumn(int id);
    void RecycleColumn(int id);
};

}  // namespace vorlin

#include "engine/core/Random.h"

template <typename F>
void vorlin::CollectiblePool::RecolourAll(F&& recolour) {
    for (Ref<GameObject>& c : Collectibles) {
        const float t = Random::value();
        if (GameObject* go = c.Get()) recolour(*go, t);
    }
}
