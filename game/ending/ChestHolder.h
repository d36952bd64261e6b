#pragma once
// The stand of a chest on a score panel above 40: where the rider appears, hops to and opens the
// chest from. The chest itself and its reward belong to the chest room (not built yet); the
// stand counts the rewards given on it since it was last reset.
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Color.h"

namespace vorlin {

class Renderer;
class Transform;

class ChestHolder : public Component {
public:
    // The stand's colour (the first material of each renderer) and the panel's step.
    void Init(const Color& colour, int step);
    void ResetChest();
    void GetReward();

    Transform* PlayerTpSpot = nullptr;
    Transform* PlayerHopSpot = nullptr;
    Transform* ChestOpenerPos = nullptr;
    GameObject* Chest = nullptr;
    std::vector<Renderer*> Renderers;
    int Step = 0;
    int RewardsGiven = 0;
};

}  // namespace vorlin
