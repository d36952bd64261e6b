#pragma once
// How often a special chunk or an obstacle appears, by level. A plain table gives ranges of
// 1-based level numbers; the mini-world variant gives a probability per mini world.
#include <string>
#include <vector>

namespace vorlin {

struct LevelRange {
    int Start = 0;  // first level number (LevelIdx + 1), inclusive
    int End = 0;    // last level number, inclusive
    float AppearenceProbability = 0.0f;
};

struct LevelRangeMiniWorldVariant {
    int MiniWorldID = 0;
    float AppearenceProbability = 0.0f;
};

struct AppearanceProbabilityRanges {
    std::string Name;
    std::vector<LevelRange> Ranges;
    bool IsMiniWorldVariant = false;
    std::vector<LevelRangeMiniWorldVariant> MiniWorldRanges;
};

// The gameplay-element tutorial a template may carry: shown on the first level where it can occur.
struct GpeTutorial {
    std::string TutoVideo;
    std::string TutoName;
};

struct AppearanceLookup {
    float Probability = 0.0f;
    bool FirstLevelOfElement = false;  // this level introduces the element
};

// Probability of the table at level index levelIdx. miniWorldSize below 1 counts every level as
// mini world 0.
AppearanceLookup LookUpAppearance(const AppearanceProbabilityRanges* table, int levelIdx, int miniWorldSize);

}  // namespace vorlin
