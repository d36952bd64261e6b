#pragma once
// The player's whole progress: a generic base every game of this family keeps, plus the
// game-specific record. Written as one JSON document ("save.json") by the game manager.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"

namespace vorlin {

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

// JSON text of a whole record, and back. Reading fails (with a message) on text that is not JSON,
// is not an object, or holds a member of the wrong type; members that are missing keep their
// defaults, and read-only members (LevelForAds, Complete) are ignored.
std::string SaveToJson(const VorlinGameSave& save, int indent = 2);
bool SaveFromJson(std::string_view text, VorlinGameSave& out, std::string& error);

}  // namespace vorlin
