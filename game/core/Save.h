#pragma once
// The player's whole progress: a generic base every game of this family keeps, plus the
// game-specific record. Written as one JSON document ("save.json") by the game manager.
#include <climits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/DateTime.h"

namespace vorlin {

// The range of every number the record holds. A file or a command that gives a value outside its
// range is refused (a file's member takes its default, a command logs one line); counters stop at
// their maximum instead of wrapping.
namespace SaveLimits {
inline constexpr int kMaxLevelIdx = 99999;         // LevelIdx, LastBonusLevel, LastLevelWorldUnlocked
inline constexpr int kMaxCurrency = 999999999;     // CurrencyAmount, coin rewards, mission objectives
inline constexpr int kMaxKeys = 3;                 // KeyAmount
inline constexpr int kMaxGiftRatio = 99;           // GiftRatio, SurpriseGiftRatio (steps of a gauge)
inline constexpr int kMaxRVMultCooldown = 1000;    // RVMultCooldown (levels)
inline constexpr int kMaxIncrementalLevel = 9999;  // each entry of IncrementalLevels
inline constexpr int kMaxMissionGoal = 99;         // DailyMission.Goal
inline constexpr int kMaxCounter = INT_MAX;  // SessionNumber, RewardedAdSeen, HighScore, KeyGivenThisWorld,
                                             // mission progress
}  // namespace SaveLimits

// a + b for counters and coins: stops at [lo, hi] instead of overflowing.
inline int SaturatingAdd(int a, int b, int lo = 0, int hi = INT_MAX) {
    const long long r = static_cast<long long>(a) + b;
    return r < lo ? lo : r > hi ? hi : static_cast<int>(r);
}

struct DailyMission {
    int Goal = 0;
    int Objective = 0;
    int CoinReward = 0;
    bool Claimed = false;
};

struct DailyMissionProgression {
    DailyMission Mission;
    int progress = 0;
    bool claimed = false;
    bool Complete() const { return progress >= Mission.Objective; }
};

struct DailyReward {
    bool Claimed = false;
    int CoinReward = 0;
    std::optional<std::string> SkinGift;
};

class GameSpecificSave {
public:
    virtual ~GameSpecificSave() = default;
    virtual int LevelForAds() const { return 0; }
};

class VorlinSave : public GameSpecificSave {
public:
    VorlinSave();
    int LevelForAds() const override { return LevelIdx; }

    int LevelIdx = 0;
    bool HapticsActive = true;
    int CurrencyAmount = 0;
    std::vector<std::string> UnlockedCharacterSkins;
    std::string SelectedCharacterSkin = "Base";
    std::vector<std::string> UnlockedRampSkins;
    std::vector<std::string> ProposedItems;
    std::string SelectedRampSkin = "Ice";
    bool UsedBoost = false;
    int GiftRatio = 0;
    int SurpriseGiftRatio = 0;
    bool NeverDied = true;
    bool NeverBought = true;
    std::optional<std::string> nextProgressionGift;
    std::optional<std::string> dailyMissionsGift;
    DateTime dailyMissionsStart;
    DateTime FirstTimeDailyMissionsShownToday;
    std::optional<std::vector<DailyMissionProgression>> dailyMissions;
    int RVMultCooldown = 4;
    int KeyAmount = 0;
    int KeyGivenThisWorld = 0;
    int LastLevelWorldUnlocked = 0;
    DateTime lastRewardObtained;
    DateTime dailyRewardStart;
    DateTime FirstTimeDailyRewardsShownToday;
    DateTime LastNoAdsPopupSeen;
    std::optional<std::vector<DailyReward>> DailyRewards;
    std::vector<int> IncrementalLevels;
    int SessionNumber = 0;
    DateTime LastSessionEnd;
    DateTime CurrentSessionStart;
    DateTime CurrentLevelStart;
    DateTime CurrentTutoStart;
    bool NeverSeenRV = true;
    bool NotSeenRVThisSession = true;
    int HighScore = 0;
    int LastBonusLevel = 0;
    DateTime LastOfflineGainGathered;
    bool TrackedMonetizerPlayerAfterD1 = false;

    // A review build starts rich; set once by the publisher shell before any record is created.
    static inline bool ReviewBuild = false;
};

class GenericSaveBase {
public:
    GenericSaveBase();
    virtual ~GenericSaveBase() = default;
    virtual GameSpecificSave* GetSave() = 0;

    DateTime LastReviewTime;
    DateTime LastPushAskTime;
    DateTime InstallTime;
    DateTime InstalledInternetTime;
    std::optional<std::string> LastReviewedVersion;
    bool ShowAds = true;
    bool SoundActive = true;
    bool MusicActive = true;
    int RewardedAdSeen = 0;
    double dolEstLTV = 0.0;
};

template <typename T>
class GenericGameSave : public GenericSaveBase {
public:
    T GameSave;
    GameSpecificSave* GetSave() override { return &GameSave; }
};

using VorlinGameSave = GenericGameSave<VorlinSave>;

// JSON text of a whole record, and back. Reading fails (with a message) only on text that is not
// JSON, nests too deep, or is not an object. Each member is read on its own: one of the wrong type
// or out of its range keeps the default already in out and adds a line to problems (integers in
// lists are clamped into range instead); missing members keep their defaults, and read-only
// members (LevelForAds, Complete) are ignored.
std::string SaveToJson(const VorlinGameSave& save, int indent = 2);
// The same text into out (replacing what it held; its storage is kept for the next time).
void SaveToJson(const VorlinGameSave& save, std::string& out, int indent = 2);
bool SaveFromJson(std::string_view text, VorlinGameSave& out, std::string& error,
                  std::vector<std::string>* problems = nullptr);

}  // namespace vorlin
