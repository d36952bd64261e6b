#pragma once
// The four pick-up items placed during a run and their effects.
#include "game/items/PickupItem.h"

namespace vorlin {

// Flies a key icon to the key slots (which adds the key) and marks the level's key as taken.
class Key : public PickupItem {
protected:
    void ApplyEffect(CharacterController& rider) override;
};

// Starts the magnet.
class MagnetItem : public PickupItem {
protected:
    void ApplyEffect(CharacterController& rider) override;
};

// Fills the boost gauge: the boost starts on the next frame.
class SnowItem : public PickupItem {
protected:
    void ApplyEffect(CharacterController& rider) override;
};

// Fills the rider's ice bucket.
class IceItem : public PickupItem {
protected:
    void ApplyEffect(CharacterController& rider) override;
};

}  // namespace vorlin
