#pragma once
// Marks a trigger whose touch kills the rider: spikes of lethal chunks and the spiked parts of
// obstacles. A touch by the player's rider during a level fails it (the tutorial sends the rider
// back before its zone instead); an invincible rider passes unharmed.
#include <string>

#include "engine/core/Component.h"

namespace vorlin {

class Template;

class LethalObstacle : public Component {
public:
    void OnTriggerEnter2D(Collider2D& other) override;

    const Template* FX_Spike = nullptr;  // effect spawned at the rider when it is hit
    std::string GPEName;                 // the obstacle's name in analytics
};

}  // namespace vorlin
