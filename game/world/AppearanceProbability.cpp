/*
 * Finds how likely an element is at a level and whether that level introduces it, from either
 * level-number ranges or per-mini-world entries.
 */
#include "game/world/AppearanceProbability.h"

#include <algorithm>

namespace vorlin {

AppearanceLookup LookUpAppearance(const AppearanceProbabilityRanges* table, int levelIdx, int miniWorldSize) {
    AppearanceLookup out;
    if (!table || table->Ranges.empty()) return out;
    const int L = levelIdx;
    if (!table->IsMiniWorldVariant) {
        int firstStart = 10000;
        for (const LevelRange& r : table->Ranges) {
            if (r.AppearenceProbability > 0.0f) firstStart = std::min(firstStart, r.Start);
            // Start and End are 1-based while L is 0-based, so a range 5..8 covers L from 4 to 7.
            // Where ranges overlap, the later one in the table wins.
            if (r.Start - 1 <= L && L <= r.End - 1) out.Probability = r.AppearenceProbability;
        }
        out.FirstLevelOfElement = firstStart == L + 1;
        return out;
    }
    if (L >= 100) {
        out.Probability = 0.3f;
        return out;
    }
    const int m = miniWorldSize >= 1 ? L / miniWorldSize : 0;
    int firstWorld = -1;
    for (const LevelRangeMiniWorldVariant& r : table->MiniWorldRanges) {
        if (r.AppearenceProbability <= 0.0f) continue;
        if (firstWorld < 0 || r.MiniWorldID < firstWorld) firstWorld = r.MiniWorldID;
        if (r.MiniWorldID == m) out.Probability = r.AppearenceProbability;
    }
    // With firstWorld 2 and a mini world size of 10, L 20 is the introducing level.
    out.FirstLevelOfElement = firstWorld >= 0 && L == firstWorld * std::max(miniWorldSize, 1);
    return out;
}

}  // namespace vorlin
