/*
 * Maps each obstacle kind to a fixed string spelled like its enumerator.
 */
#include "game/world/ObstacleTemplate.h"

namespace vorlin {

const char* ObstacleKindName(ObstacleKind kind) {
    switch (kind) {
        case ObstacleKind::MovingSpikeBall:
            return "MovingSpikeBall";
        case ObstacleKind::SpikeBall:
            return "SpikeBall";
        case ObstacleKind::BalancingBoulder:
            return "BalancingBoulder";
        case ObstacleKind::BalancingSpikes:
            return "BalancingSpikes";
    }
    // Reached only by a value outside the enum, which then reads as SpikeBall.
    return "SpikeBall";
}

}  // namespace vorlin
