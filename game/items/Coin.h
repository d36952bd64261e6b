#pragma once
// A coin placed on its own (outside the pool): it flies to the rider like an item and counts one
// coin of the run.
#include "game/items/PickupItem.h"

namespace vorlin {

class Coin : public PickupItem {
public:
    Coin() { ReactsToMagnet = false; }

protected:
    void ApplyEffect(CharacterController& rider) override;
    void OnCollected(CharacterController& rider) override;
};

}  // namespace vorlin
