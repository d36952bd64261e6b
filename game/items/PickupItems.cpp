/*
 * Supplies what each pick-up does once its collection step runs. The effects go through scene-wide
 * instances or the rider's own bucket, and each does nothing to a target that is absent.
 */
#include "game/items/PickupItems.h"

#include "engine/core/GameObject.h"
#include "game/character/CharacterController.h"
#include "game/core/GameController.h"
#include "game/core/GameHooks.h"
#include "game/core/ItemSpawning.h"
#include "game/core/PowerUps.h"
#include "game/items/IceCube.h"
#include "game/items/ItemHooks.h"

namespace vorlin {

void Key::ApplyEffect(CharacterController&) {
    // The icon flight is requested even without an ItemSpawning instance; only the level's mark
    // depends on one.
    SceneItemHooks().FlyKey(0.0f, 0.8f);
    if (ItemSpawning* spawning = ItemSpawning::Instance) spawning->GotKeyThisLevel = true;
    ControllerHooks().IncrementDailyMissions(ItemHooks::DailyGoalCollectXKeys, 1);
}

void MagnetItem::ApplyEffect(CharacterController&) {
    if (PowerUps* p = PowerUps::Instance) p->IntoMagnet();
}

void SnowItem::ApplyEffect(CharacterController&) {
    if (PowerUps* p = PowerUps::Instance) p->IntoBoost();
}

void IceItem::ApplyEffect(CharacterController& rider) {
    if (!rider.IceBucket) return;
    if (auto* bucket = rider.IceBucket->GetComponent<IceCube>()) bucket->IncreaseCapacityByItem();
}

}  // namespace vorlin
