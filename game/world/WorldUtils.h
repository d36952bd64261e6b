#pragma once
namespace vorlin {

class Transform;

struct WorldUtils {
    // The rider's x as a share of the level's length (0 when no level is built).
    static float GetLevelProgressionRatio(const Transform& rider);
};

}  // namespace vorlin
