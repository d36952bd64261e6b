#pragma once
// Permanent upgrades bought on the start screen and the earnings they give while the app is
// closed. Index 0 multiplies the ice bucket's start capacity; index 1 sets the coins earned per
// hour away. The definitions and the offline tunables come from assets/data/incrementals.json;
// the levels live in the save.
#include <string>
#include <vector>

namespace vorlin {

struct Incremental {
    std::string Name;   // localization key of the button's label
    std::string Picto;  // icon name of the button
    float BasePrice = 100;
    float LevelPow = 1.5f;
    int MaxLevel = 10;
    float MinMultiplier = 1, MaxMultiplier = 2;
};

struct IncrementalsConfig {
    bool UseIncrementals = true;
    std::vector<Incremental> Incrementals;
    float OfflineHoursTrigger = 2;      // hours away before earnings are offered
    float OfflineMaxHours = 12;         // hours counted at most
    float OfflineCoinPerHourBase = 10;  // coins per hour per level of incremental 1

    // Reads AssetsPath()/data/incrementals.json; on failure error names the problem and the
    // defaults (two upgrades) stay.
    static bool Load(IncrementalsConfig& out, std::string& error);
    // Numbers outside their ranges are clamped, each with one log line.
    static bool LoadFromText(const std::string& text, IncrementalsConfig& out, std::string& error);
    static IncrementalsConfig Defaults();
};

// The effect at a level: Lerp(min, max, level / maxLevel), the parameter clamped to [0, 1].
float IncrementalBonusAtLevel(const Incremental& inc, int level);
// max(1, level)^pow × base, cut to a multiple of 100 from 1000 on, rounded down; saturates.
int IncrementalPrice(const Incremental& inc, int level);
// Coins offered for an absence of `hours` with incremental 1 at `level`: nothing at or below the
// trigger (or for a negative absence: the clock went back), the hours capped at the maximum.
// Negative means no offer.
int OfflineEarningFor(const IncrementalsConfig& config, double hours, int level);

}  // namespace vorlin
