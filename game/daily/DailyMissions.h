#pragma once
// The three missions of a period (easy, medium, hard): drawn from the goal tables of
// assets/data/daily_missions.json, kept in the save, advanced by goal from gameplay, claimed for
// coins (or skipped by a video), and the gift for claiming all three.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Random.h"
#include "game/core/Save.h"
#include "game/core/Seam.h"

namespace vorlin {

enum class DailyMissionGoal {
    FinishXLevels = 0,
    CollectXIceCubes = 1,
    EarnXCoins = 2,
    CollectXKeys = 3,
    UnlockXSkins = 4,
    EnterXFury = 5,
    LoopingXTimes = 6,
};
inline constexpr int kDailyGoalCount = 7;

// The localization key of a mission's text by goal ("DoSomething" for an unknown goal).
std::string_view MissionCaption(int goal);

struct DailyMissionTables {
    std::vector<DailyMission> easyMissions, mediumMissions, hardMissions;
    float DailyMissionsIntervalHours = 24;
    int EasyMissionReward = 100, MediumMissionReward = 100, HardMissionReward = 100;
};
inline constexpr int kMaxMissionObjective = 1'000'000;
inline constexpr int kMaxMissionReward = 1'000'000;
inline constexpr float kMaxIntervalHours = 24.0f * 30.0f;

// Parses the tables' JSON text; false (and why) when it is unusable: not JSON, a list missing or
// empty, a goal unknown, or a number out of its range.
bool ParseDailyMissionTables(std::string_view text, DailyMissionTables& out, std::string& error);
// The tables from assets/data/daily_missions.json; empty lists (and one log line) when unusable.
DailyMissionTables LoadDailyMissionTables();

// What the missions need from the rest of the game; filled by InstallDaily.
struct DailyMissionServices {
    // The gift of a new set: a locked skin reserved through the shop's picker, or nothing.
    Seam<std::optional<std::string>()> PickGift{"DailyMissionServices.PickGift", std::nullopt};
    Seam<bool(const std::string&)> IsSkinUnlocked{"DailyMissionServices.IsSkinUnlocked", false};
    Seam<bool(const std::string&)> SkinExists{"DailyMissionServices.SkinExists", false};
    Seam<void(const std::string&)> UnlockSkin{"DailyMissionServices.UnlockSkin"};
    Seam<void(int)> GainCurrency{"DailyMissionServices.GainCurrency"};
    Seam<void()> SaveGame{"DailyMissionServices.SaveGame"};
};

class DailyMissions {
public:
    static constexpr int kGiftCoins = 5000;

    DailyMissions(DailyMissionTables tables, Rng& rng) : tables_(std::move(tables)), rng_(rng) {}

    // The current three missions, drawing a new set when the save has none, a broken one, or the
    // period ran out at now. A mission of an unknown goal is replaced by a fresh one.
    std::vector<DailyMissionProgression>& Get(VorlinSave& save, const DateTime& now);
    // Adds amount to every current mission of goal (claimed ones too). Does not save.
    void Increment(VorlinSave& save, const DateTime& now, int goal, int amount);
    // Claims mission id (0 to 2) when complete, or when skipped by a video; pays its coins and
    // saves. False when there is no such mission, it is claimed already, or not complete.
    bool Claim(VorlinSave& save, const DateTime& now, int id, bool skipped);
    int ClaimedCount(VorlinSave& save, const DateTime& now);
    // True when all three are claimed and the gift is still to take.
    bool GiftClaimable(VorlinSave& save, const DateTime& now);
    // Unlocks the gift skin (or pays kGiftCoins when the gift is no skin); false when not claimable.
    bool ClaimGift(VorlinSave& save, const DateTime& now);
    DateTime PeriodEnd(const VorlinSave& save) const;

    DailyMissionServices services;
    const DailyMissionTables& tables() const { return tables_; }

private:
    std::optional<DailyMission> Draw(int tier, const std::vector<int>& usedGoals);
    void NewSet(VorlinSave& save, const DateTime& now);

    DailyMissionTables tables_;
    Rng& rng_;
};

}  // namespace vorlin
