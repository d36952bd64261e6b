#pragma once
// Marks a trigger whose touch kills the rider: spikes of lethal chunks and the spiked parts of
// obstacles. The contact behaviour is added with the obstacles.
#include <string>

#include "engine/core/Component.h"

namespace vorlin {

class Template;

class LethalObstacle : public Component {
public:
    const Template* FX_Spike = nullptr;  // effect spawned at the rider when it is hit
    std::string GPEName;                 // the obstacle's name in analytics
};

}  // namespace vorlin
