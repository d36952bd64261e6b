/*
 * Builds a JSON snapshot of the item side of a running game and returns it as one string. It
 * gathers values from the current controller, save, spawner, power-ups, pools and world builder. A
 * source may be absent: the tallies taken from the controller and the save are then written as
 * zero, while the spawner, power-up and pool entries are left out. The obstacle list is written in
 * either case, empty when there is nothing to list.
 */
#include "game/items/ItemsStateDump.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/core/GameController.h"
#include "game/core/ItemSpawning.h"
#include "game/core/PowerUps.h"
#include "game/items/BalancingBoulder.h"
#include "game/items/CollectiblePool.h"
#include "game/items/ItemPool.h"
#include "game/items/MovingSpikeBall.h"
#include "game/items/PickupItem.h"
#include "game/world/ObstacleTemplate.h"
#include "game/world/WorldBuilder.h"

namespace vorlin {
namespace {

// Gives a bare array in the order x, y, z, so readers of the dump depend on position and not on
// names.
nlohmann::json Vec(const glm::vec3& v) {
    return nlohmann::json::array({v.x, v.y, v.z});
}

}  // namespace

std::string ItemsStateJson() {
    nlohmann::json j;
    const GameController* gc = GameController::Instance;
    const VorlinSave* s = GameController::GameSave();
    j["_numBlockCollected"] = gc ? gc->_numBlockCollected : 0;
    j["KeyAmount"] = s ? s->KeyAmount : 0;
    j["KeyGivenThisWorld"] = s ? s->KeyGivenThisWorld : 0;
    j["_keyRemainingCooldown"] = gc ? gc->_keyRemainingCooldown : 0;
    // Leaving these keys out lets a reader tell a missing spawner from one whose counts are zero.
    if (ItemSpawning* sp = ItemSpawning::Instance) {
        j["CoinsCollected"] = sp->CoinsCollected;
        j["GotKeyThisLevel"] = sp->GotKeyThisLevel;
        j["GotBzThisLevel"] = sp->GotBzThisLevel;
        j["GotSnowThisLevel"] = sp->GotSnowThisLevel;
        j["GotMagnetThisLevel"] = sp->GotMagnetThisLevel;
        j["lvItemCount"] = sp->lvItemCount;
        j["lastItemSpawnColumn"] = sp->lastItemSpawnColumn;
        nlohmann::json live = nlohmann::json::array();
        for (const ItemSpawning::LiveItem& item : sp->LiveItems()) {
            const GameObject* go = item.object.Get();
            const auto* pickup = go->GetComponent<PickupItem>();
            // The library reads a list of pairs that each start with a string as an object, so
            // this adds one object per item. An item without a PickupItem reports touched as
            // false.
            live.push_back({{"kind", ItemKindName(item.kind)},
                            {"position", Vec(go->transform().Position())},
                            {"touched", pickup && pickup->IsAttracted()}});
        }
        j["liveItems"] = std::move(live);
        // Nested under the spawner, so itemPool needs both a spawner and a pool assigned to it.
        if (const ItemPool* items = sp->Pool.Get())
            j["itemPool"] = {{"made", items->Made()}, {"free", items->Free()}, {"inUse", items->InUse()}};
    }
    if (PowerUps* p = PowerUps::Instance) {
        j["BoostRatio"] = p->BoostRatio;
        j["lastBoostRatio"] = p->lastBoostRatio;
        j["_inBoost"] = p->_inBoost;
        j["MagnetRatio"] = p->MagnetRatio;
        j["_inMagnet"] = p->_inMagnet;
    }
    if (CollectiblePool* pool = CollectiblePool::Instance) {
        // Counts the entries that still exist and are switched on, while size below counts empty
        // references too. With 1000 entries and 40 switched on, size is 1000 and active is 40.
        int active = 0;
        for (const Ref<GameObject>& c : pool->Collectibles)
            if (c && c->activeSelf()) ++active;
        j["pool"] = {{"size", pool->Collectibles.size()},
                     {"cursor", pool->LastInactiveColIndex},
                     {"active", active},
                     {"PoolMaxSize", pool->PoolMaxSize},
                     {"records", pool->RecordCount()},
                     {"complete", pool->IsComplete()}};
    }
    nlohmann::json obstacles = nlohmann::json::array();
    if (WorldBuilder* wb = WorldBuilder::Instance) {
        for (const Ref<GameObject>& o : wb->Obstacles) {
            const GameObject* go = o.Get();
            const auto* placed = go ? go->GetComponent<PlacedObstacle>() : nullptr;
            // Empty references and objects without a PlacedObstacle have no kind to report and are
            // passed over.
            if (!placed) continue;
            nlohmann::json e{{"kind", ObstacleKindName(placed->Kind)},
                             {"position", Vec(go->transform().Position())}};
            // The key is written just for obstacles with this component, so a missing key means no
            // such behaviour, not false.
            if (const auto* ball = go->GetComponent<MovingSpikeBall>()) e["frozen"] = ball->IsFrozen();
            if (const auto* pendulum = go->GetComponent<BalancingBoulder>())
                e["swinging"] = pendulum->IsSwinging();
            obstacles.push_back(std::move(e));
        }
    }
    j["obstacles"] = std::move(obstacles);
    // The default JSON object sorts its keys by name, so the text does not follow the order of the
    // assignments above.
    return j.dump();
}

}  // namespace vorlin
