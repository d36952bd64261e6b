#pragma once
// Obstacle templates placed by level generation, and the record every placed obstacle carries.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Template.h"

namespace vorlin {

struct AppearanceProbabilityRanges;
struct GpeTutorial;

enum class ObstacleKind { MovingSpikeBall, SpikeBall, BalancingBoulder, BalancingSpikes };

const char* ObstacleKindName(ObstacleKind kind);

class ObstacleTemplate : public Template {
public:
    ObstacleTemplate(std::string name, ObstacleKind kind, const AppearanceProbabilityRanges* appearance,
                     const GpeTutorial* tutorial, Builder builder)
        : Template(std::move(name), std::move(builder)),
          Kind(kind),
          AppearanceProbabilityRanges(appearance),
          Tutorial(tutorial) {}

    const ObstacleKind Kind;
    const ::vorlin::AppearanceProbabilityRanges* const AppearanceProbabilityRanges;
    const GpeTutorial* const Tutorial;
};

// What generation decided for one obstacle; its movement reads it when it starts.
class PlacedObstacle : public Component {
public:
    ObstacleKind Kind = ObstacleKind::SpikeBall;
    bool MovingHorizontaly = false;
    bool MovingVerticaly = false;
};

}  // namespace vorlin
