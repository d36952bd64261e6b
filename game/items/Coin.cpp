/*
 * Gives a lone coin its collection effects: it adds to the run's tally if one exists, then ends
 * the trail and starts shrinking.
 */
#include "game/items/Coin.h"

#include "game/character/CharacterController.h"
#include "game/core/ItemSpawning.h"
#include "game/items/ItemHooks.h"

namespace vorlin {

void Coin::ApplyEffect(CharacterController&) {
    if (ItemSpawning* tallies = ItemSpawning::Instance) ++tallies->CoinsCollected;
}

void Coin::OnCollected(CharacterController& rider) {
    SceneItemHooks().Haptic("ImpactLight");
    ApplyEffect(rider);
    StopTrail();
    StartShrink();
    rider.SpawnKeyFX();
}

}  // namespace vorlin
