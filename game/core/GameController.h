#pragma once
// The central object of the game scene: the save record's manager, the owner of the level's
// run-time state, and the hub through which the other managers reach each other.
#include <array>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/DateTime.h"
#include "engine/core/Ref.h"
#include "game/core/GameHooks.h"
#include "game/core/GameManager.h"
#include "game/core/Incrementals.h"
#include "game/core/LevelEvent.h"
#include "game/core/Seam.h"

namespace vorlin {

class GameObject;
class Template;
class Ramp;

enum class ScreenType { GameScreen = 0, StartScreen = 1, EndScreen = 2, ChestRoom = 3 };

// What the incrementals and the offline earnings reach outside the core.
struct IncrementalHooks {
    // Refills the current rider's bucket to a new start capacity (0.2 s) with its add-ice
    // effect. Filled by InstallRiderSystems.
    Seam<void(float capacity)> RefillBucket{"IncrementalHooks.RefillBucket"};
    // Counts the coin counter from one amount to another over 0.5 s. Filled by InstallUiHooks.
    Seam<void(int from, int to)> AnimateCoins{"IncrementalHooks.AnimateCoins"};
    // Opens the offline-earning popup with an amount. Filled by BuildRewardPopups.
    Seam<void(int amount)> ShowOfflineEarning{"IncrementalHooks.ShowOfflineEarning"};
};

// The current controller's seams, for the components of a level that reach it; the neutral
// ones without a controller.
const GameHooks& ControllerHooks();

class GameController : public GameManager<VorlinSave> {
public:
    static inline GameController* Instance = nullptr;

    GameController();
    ~GameController() override;
    int ExecutionOrder() const override { return -1000; }

    void Awake() override;
    void Start() override;
    void OnInitialized() override;
    void OnPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    // ---- start-up and settings
    void CheckSettingsValue();
    static float FieldOfViewForScreen(float width, float height);
    int CharacterSkinCost() const;
    int RampSkinCost() const;
    void SetCharacterPricesFromString(const std::string& pricesList);
    void SetRampPricesFromString(const std::string& pricesList);

    // ---- incrementals and offline earnings (GameIncrementals.cpp)
    IncrementalsConfig IncrementalData = IncrementalsConfig::Defaults();
    IncrementalHooks incrementalHooks;
    // What the controller calls in other subsystems; the game scene's installers fill it.
    GameHooks hooks;
    bool UseIncrementals() const { return IncrementalData.UseIncrementals; }
    int IncrementalCount() const { return int(IncrementalData.Incrementals.size()); }
    // The level of upgrade i, growing the save's list with zeros (and saving) on first read.
    int GetIncrementalLevel(int incrementalIndex);
    // The same level read without growing or saving anything (start-up, the state dump).
    int StoredIncrementalLevel(int incrementalIndex) const;
    float GetIncrementalBonusAtLevel(int incrementalIndex, int level) const;
    float GetIncrementalCurrentLevelBonus(int incrementalIndex);
    int GetIncrementalPrice(int incrementalIndex);
    bool IsIncrementalCompleted(int incrementalIndex);
    std::string GetIncrementalName(int incrementalIndex) const;
    std::string GetIncrementalPicto(int incrementalIndex) const;
    void UpgradeIncremental(int incrementalIndex, bool useMoney);
    // The bucket capacity a new rider starts with.
    float StartCapacity();
    // At start-up: offers the coins earned while away when the absence is long enough.
    void CheckOfflineEarnings();
    // The amount the last check offered (-1: none), for the state dump.
    int LastOfflineOffer = -1;

    // ---- level lifecycle
    bool IsTutoLevel() const;
    void StartLevel(bool revived);
    void LevelComplete(float score);
    void LevelFailed();
    void RestartGame();
    void OnEndScreenClicked(ScreenType screen);
    void BonusLevel();
    void SetSaveLevel(int levelIndex);
    void GenerateCurrentLevel();
    void ClearPlayer();
    void GeneratePlayer(const glm::vec3& position);
    void ClearRamps();
    void HideCollectiblesInLevel();
    void StartLevelTimer();
    void StartLevelTimerSegment();
    // Seconds since the segment started, or 0 when no segment runs.
    double StopLevelTimer();
    // Bonus-level proposal rule of the end screen (LevelIdx already advanced).
    bool ShouldProposeBonusLevel(bool playedBonusLevel) const;
    void PlayLevel();

    // ---- level generation, in three ordered phases with the level index. Listeners subscribe
    // with their owner at install and leave when it is destroyed: the run's state is reset
    // (items), the world builds the level (InstallWorld), then what needs the built level
    // (obstacle behaviours).
    Event<int> LevelGenerationStarts;
    Event<int> LevelGenerationBuilds;
    Event<int> LevelGenerationDone;
    void GenerateLevel(int level);

    // ---- level events. Their listeners are handed the controller at install and subscribe with
    // their owner (they leave when it is destroyed): the drawing (InstallRampDrawer), the
    // power-ups (InstallItems), the finish (InstallEnding), the screens (their Init) and the
    // minimap (InstallMaps).
    LevelEvent OnLevelStarted;
    LevelEvent OnLevelEnded;
    LevelEvent OnLevelFailed;
    LevelEvent OnCrossTheLine;

    // ---- tunables (defaults; the game scene's data overrides them)
    std::string StartCharacterSkinName;
    std::string StartRampName;
    bool UseShortTermNotifications = true;
    int PlayerStartingFloor = 1;
    float PlayerScale = 1.0f;
    std::string PrivacyURL, TermsOfUseURL;
    std::vector<int> CharacterSkinCosts{3000, 6000, 10000};
    std::vector<int> RampSkinCosts{3000, 6000, 10000};
    int FreeButtonValue = 1000;
    int EasyMissionReward = 100, MediumMissionReward = 100, HardMissionReward = 100;
    float DailyMissionsIntervalHours = 24, DailyRewardsIntervalHours = 24;
    int MiniWorldSize = -1;
    bool GameInPause = false;
    bool IsInitialized = false;
    int LevelBonusAfterThisLevel = 5;
    int BonusLevelSpacing = 4;
    int LevelStartKeyMinCooldown = 2;
    int LevelStartKeyMaxCooldown = 6;
    bool GenerationByColumn = true;
    bool UseStartCamera = true;
    float PlateformStartCapacity = 30;
    // The engine's time scale as the frame loop wants it (slow motion, tutorial videos).
    float CurrentTimeScale = 1.0f;

    // ---- per-level state
    bool IsLevelPlaying = false;
    bool IsBonusLevel = false;
    int _currentLevelAttempts = 1;
    float LastScore = 0;
    // Real time (the frame clock, which headless runs advance by the fixed frame) at the level's
    // start; negative when the duration is not reported.
    double _startCurrentChunk = -1.0;
    std::vector<Ref<Ramp>> _ramps;
    static inline std::array<int, 2> s_RampCounters{0, 0};
    const void* NewGpeTuto = nullptr;  // the tutorial clip of a level that introduces an element
    bool CreateSameLevel = false;
    bool PlayerCrossTheLine = false;
    bool _spawnedRampDonut = false;
    bool _isDrawingReady = false, _isDrawing = false, _validateEndScore = false, _isDrawFinish = false;
    float _finishRampPosMultiplicator = 0, _finishRampOffsetMult = 0;
    int _numBlockCollected = 0;
    float JumpForceAdderRatio = 0.5f;
    int _keyRemainingCooldown = 0;
    Ref<GameObject> playerReference;
    const Template* playerBase = nullptr;
    Ref<GameObject> CleanRoot;

    VorlinSave& Save() { return *GameSave(); }

protected:
    void RegisterDebugCommands() override;

private:
    void UpdateTimers();
    float restartRemaining_ = -1.0f;  // game seconds before the delayed restart, or < 0
    bool warnedNoWorld_ = false;

public:
    void Update() override;
    float MainCameraFieldOfView = 25.0f;
};

}  // namespace vorlin
