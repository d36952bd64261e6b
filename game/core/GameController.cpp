#include "game/core/GameController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/ListUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/debug/CommandRegistry.h"
#include "engine/tween/Tweens.h"
#include "game/core/GameHooks.h"
#include "game/publisher/KxManagers.h"
#include "game/services/KxAudioManager.h"
#include "game/services/TrackingManager.h"

namespace vorlin {

const GameHooks& ControllerHooks() {
    static const GameHooks none;
    return GameController::Instance ? GameController::Instance->hooks : none;
}

GameController::GameController() = default;
GameController::~GameController() = default;

float GameController::FieldOfViewForScreen(float width, float height) {
    const float r = height / width;
    return 25.0f + 5.46875f * std::max(0.0f, (r - 16.0f / 9.0f) / (7.0f / 18.0f));
}

void GameController::Awake() {
    GameManagerBase::Instance = this;
    Instance = this;
    TrackingManager::ReserveFileName();
    // Room for the segments of a long level: drawing adds to the list without growing it.
    _ramps.reserve(2048);
    // Commands wait until the record is loaded and every component of the scene has started.
    CommandRegistry::Instance().Hold(this);
    RegisterDebugCommands();
    std::string error;
    if (!IncrementalsConfig::Load(IncrementalData, error))
        Log::Warning("{}; the incrementals keep their defaults", error);
    MainCameraFieldOfView = FieldOfViewForScreen(hooks.ScreenWidth(), hooks.ScreenHeight());
    hooks.SetMainCameraFieldOfView(MainCameraFieldOfView);
}

void GameController::Start() {
    hooks.KeepScreenAwake();
    Time::SetTargetFrameRate(60);
    LoadSave();
    RegisterDebugCommands();
    hooks.MarkUiInitialized();
    OnInitialized();
    hooks.SetMultiTouch(false);
}

void GameController::OnInitialized() {
    GameManager<VorlinSave>::OnInitialized();
    VorlinSave& s = Save();
    if (s.UnlockedCharacterSkins.empty()) {
        std::string name = hooks.ValidateCharacterSkin(StartCharacterSkinName);
        if (name.empty()) name = "Base";
        s.UnlockedCharacterSkins.push_back(name);
        s.SelectedCharacterSkin = name;
    }
    if (s.UnlockedRampSkins.empty()) {
        std::string name = hooks.ValidateRampSkin(StartRampName);
        if (name.empty()) name = "Ice";
        s.UnlockedRampSkins.push_back(name);
        s.SelectedRampSkin = name;
    }
    CheckOfflineEarnings();
    Tweens::SetTweensCapacity(200, 200);
    hooks.ApplyCharacterSkin(s.SelectedCharacterSkin);
    hooks.ApplyRampSkin(s.SelectedRampSkin);
    GenerateCurrentLevel();
    hooks.SetDrawingPlane(glm::vec3(0, 0, 1));
    hooks.InitScreens();
    IsInitialized = true;
    s.NotSeenRVThisSession = false;
    s.CurrentSessionStart = DateTime::Now();
    CheckSettingsValue();
    const GenericSaveBase& whole = *GetSave();
    // The music plays from the start of the game scene unless the player turned it off.
    if (KxAudioManager* music = KxAudioManager::instance) {
        if (whole.MusicActive != music->openSound) music->SetSound(whole.MusicActive);
        music->PlayMusic("bgm", 0.75f);
    }
    if (!s.TrackedMonetizerPlayerAfterD1 && DateTime::UtcNow().SecondsSince(whole.InstallTime) > 86400.0) {
        TrackingManager::LogAppEvent("IsPlayerMonetizer", std::nullopt, {{"Monetizer", !s.NeverSeenRV}});
        s.TrackedMonetizerPlayerAfterD1 = true;
    }
}

void GameController::CheckSettingsValue() {
    const GenericSaveBase& whole = *GetSave();
    hooks.SetSoundMuted(!whole.SoundActive);
    if (whole.MusicActive) {
        hooks.SetMusicMuted(false);
    } else {
        TrackingManager::LogAppEvent("MusicMuted");
        hooks.SetMusicMuted(true);
    }
}

void GameController::OnPause(bool /*paused*/) {
    // The level's duration is not reported once the app has been in the background.
    _startCurrentChunk = -1.0;
}

void GameController::OnApplicationQuit() {
    if (!GetSave()) return;
    VorlinSave& s = Save();
    s.SessionNumber = SaturatingAdd(s.SessionNumber, 1);
    s.LastSessionEnd = DateTime::Now();
    SaveGame();
}

void GameController::OnDestroy() {
    GameManager<VorlinSave>::OnDestroy();
    if (Instance == this) Instance = nullptr;
}

int GameController::CharacterSkinCost() const {
    if (CharacterSkinCosts.empty()) return 0;
    const int i = std::clamp(hooks.ShopPanelIndex(), 0, std::min(2, int(CharacterSkinCosts.size()) - 1));
    return CharacterSkinCosts[size_t(i)];
}

int GameController::RampSkinCost() const {
    if (RampSkinCosts.empty()) return 0;
    const int i = std::clamp(hooks.ShopPanelIndex(), 0, std::min(2, int(RampSkinCosts.size()) - 1));
    return RampSkinCosts[size_t(i)];
}

void GameController::SetCharacterPricesFromString(const std::string& p) {
    CharacterSkinCosts = StringToIntegerArray(p);
}
void GameController::SetRampPricesFromString(const std::string& p) {
    RampSkinCosts = StringToIntegerArray(p);
}

bool GameController::IsTutoLevel() const {
    return GameSave() && GameSave()->LevelIdx == 0;
}

// ---------------------------------------------------------------- level lifecycle

void GameController::StartLevel(bool revived) {
    VorlinSave& s = Save();
    StartLevelTimer();
    TrackingManager::LogAppEvent("PlayWithSkin", std::nullopt,
                                 {{"Character", s.SelectedCharacterSkin}, {"Ramp", s.SelectedRampSkin}});
    TrackingManager::LogAppEvent("levelStarted", float(s.LevelIdx), {{"Level", s.LevelIdx}});
    if (UseStartCamera) hooks.CameraToGameMode(true);
    hooks.ResetCameraSpeedEffects();
    if (GenerationByColumn && !revived && !IsTutoLevel()) hooks.OpenFirstColumnWindow();
    hooks.ResetEndWave();
    _isDrawingReady = _isDrawing = _validateEndScore = _isDrawFinish = false;
    _finishRampPosMultiplicator = _finishRampOffsetMult = 0;
    _numBlockCollected = 0;
    JumpForceAdderRatio = 0.5f;
    if (s.LevelIdx % 5 == 0) s.KeyGivenThisWorld = 0;
    IsLevelPlaying = true;
    hooks.PlayAmbience(true);
    hooks.RiderStartRunning();
    s_RampCounters = {0, 0};
    _ramps.clear();
    PlayerCrossTheLine = false;
    _spawnedRampDonut = false;
    if (!revived) _keyRemainingCooldown = Random::Range(LevelStartKeyMinCooldown, LevelStartKeyMaxCooldown);
    if (IsTutoLevel()) hooks.PrepareFirstTutorialVideo();
    if (NewGpeTuto && !revived && !IsBonusLevel) hooks.ShowGameplayTutorialVideoAfterOneSecond();
    if (revived) {
        CurrentTimeScale = 0.3f;
        Tweens::To([this] { return CurrentTimeScale; }, [this](float v) { CurrentTimeScale = v; }, 1.0f, 0.3f)
            .SetLink(*this);
    }
    if (_currentLevelAttempts <= 1) s.CurrentLevelStart = DateTime::Now();
    OnLevelStarted.Invoke(std::nullopt);
    Kx::TjManager::Instance().StartLevel("L_" + std::to_string(s.LevelIdx + 1));
}

void GameController::LevelComplete(float score) {
    VorlinSave& s = Save();
    const DimensionArg level =
        s.LevelIdx > 400 ? DimensionArg(std::string_view("400+")) : DimensionArg(s.LevelIdx);
    TrackingManager::LogAppEvent("levelSuccess", float(s.LevelIdx),
                                 {{"Level", level}, {"Attempts", _currentLevelAttempts}});
    hooks.IncrementDailyMissions(GameHooks::DailyGoalFinishXLevels, 1);
    // Scores become coins and high scores as integers: keep them where that conversion is defined.
    const float maxScore = float(SaveLimits::kMaxCurrency);
    LastScore = std::isfinite(score) ? std::clamp(score, -maxScore, maxScore) : 0.0f;
    _currentLevelAttempts = 1;
    if (!IsBonusLevel && s.LevelIdx < SaveLimits::kMaxLevelIdx)
        s.LevelIdx++;
    else if (!IsBonusLevel)
        Log::Info("Level {} is the last one; it is played again", s.LevelIdx + 1);
    IsLevelPlaying = false;
    hooks.PlayAmbience(false);
    SaveGame();
    OnLevelEnded.Invoke(score > 3 ? 3.0f : 1.0f);
    Kx::TjManager::Instance().FinishLevel("L_" + std::to_string(s.LevelIdx), "");
}

void GameController::LevelFailed() {
    VorlinSave& s = Save();
    _currentLevelAttempts++;
    hooks.PlayAmbience(false);
    Time::SetTimeScale(1.0f);
    if (s.LevelIdx <= 400)
        TrackingManager::LogAppEvent("levelFailed", float(s.LevelIdx), {{"Level", s.LevelIdx}});
    else
        TrackingManager::LogAppEvent(
            "levelFailed", float(s.LevelIdx),
            {{"Level", std::string_view("400+")}, {"Attempts", _currentLevelAttempts}});
    CreateSameLevel = true;
    IsLevelPlaying = false;
    OnLevelFailed.Invoke(std::nullopt);
    Kx::TjManager::Instance().FailLevel("L_" + std::to_string(s.LevelIdx + 1), "");
}

void GameController::RestartGame() {
    if (restartRemaining_ >= 0.0f) return;  // a restart is already on its way
    hooks.KillRider();
    _currentLevelAttempts++;
    hooks.PlayAmbience(false);
    CreateSameLevel = true;
    IsLevelPlaying = false;
    hooks.ResetItemState();
    hooks.ResetTutorialZones();
    CurrentTimeScale = 1.0f;
    Time::SetTimeScale(1.0f);
    hooks.CloseTutorialVideo();
    restartRemaining_ = 2.0f;
}

void GameController::Update() {
    if (ReadyForCommands()) {
        CommandRegistry& commands = CommandRegistry::Instance();
        commands.Release(this);
        if (commands.PendingCount() > 0) commands.RunPending();
    }
    UpdateTimers();
}

void GameController::UpdateTimers() {
    if (restartRemaining_ >= 0.0f) {
        restartRemaining_ -= Time::deltaTime();
        if (restartRemaining_ < 0.0f) {
            restartRemaining_ = -1.0f;
            OnEndScreenClicked(ScreenType::StartScreen);
        }
    }
}

void GameController::OnEndScreenClicked(ScreenType screen) {
    hooks.SkipEndMusicIntro(8.0f);
    hooks.ShowScreen(screen, screen == ScreenType::StartScreen);
    GenerateCurrentLevel();
}

void GameController::GenerateLevel(int level) {
    if (LevelGenerationBuilds.Count() == 0 && !warnedNoWorld_) {
        warnedNoWorld_ = true;
        Log::Warning("GameController: no world builds level {}", level);
    }
    LevelGenerationStarts.Invoke(level);
    LevelGenerationBuilds.Invoke(level);
    LevelGenerationDone.Invoke(level);
}

void GameController::GenerateCurrentLevel() {
    GenerateLevel(Save().LevelIdx);
    CreateSameLevel = false;
}

void GameController::BonusLevel() {
    IsBonusLevel = true;
    GenerateCurrentLevel();
    hooks.InitScorePanels();
}

void GameController::SetSaveLevel(int levelIndex) {
    if (levelIndex < 0 || levelIndex > SaveLimits::kMaxLevelIdx) {
        Log::Warning("SetSaveLevel: {} is outside the levels 0..{}; nothing changed", levelIndex,
                     SaveLimits::kMaxLevelIdx);
        return;
    }
    Save().LevelIdx = levelIndex;
    // A chosen level is built afresh, even right after a failure (which asks for the same one again).
    CreateSameLevel = false;
    GenerateCurrentLevel();
    hooks.InitScorePanels();
}

void GameController::PlayLevel() {
    if (IsLevelPlaying) return;
    hooks.ShowScreen(ScreenType::GameScreen, false);
    StartLevel(false);
}

bool GameController::ShouldProposeBonusLevel(bool playedBonusLevel) const {
    const VorlinSave& s = *GameSave();
    return s.LevelIdx >= s.LastBonusLevel + BonusLevelSpacing && s.LevelIdx > LevelBonusAfterThisLevel &&
           !playedBonusLevel;
}

void GameController::ClearPlayer() {
    if (playerReference) scene().Destroy(playerReference.Get());
    playerReference.Reset();
}

void GameController::GeneratePlayer(const glm::vec3& position) {
    playerReference = hooks.CreateRider(position, StartCapacity());
}

void GameController::ClearRamps() {
    for (auto& r : _ramps) hooks.DestroyRamp(r);
    _ramps.clear();
}

void GameController::HideCollectiblesInLevel() {
    hooks.HideCollectibles();
}

void GameController::StartLevelTimer() {
    _startCurrentChunk = Time::realtimeSinceStartup();
}
void GameController::StartLevelTimerSegment() {
    _startCurrentChunk = Time::realtimeSinceStartup();
}

double GameController::StopLevelTimer() {
    if (_startCurrentChunk < 0.0) return 0.0;
    return Time::realtimeSinceStartup() - _startCurrentChunk;
}

// ---------------------------------------------------------------- debug commands

void GameController::RegisterDebugCommands() {
    GameManager<VorlinSave>::RegisterDebugCommands();
    auto& reg = CommandRegistry::Instance();
    reg.Add(this, "SetSaveLevel", [this](int level) { SetSaveLevel(level); });
    reg.Add(this, "BonusLevel", [this] { BonusLevel(); });
    reg.Add(this, "PlayLevel", [this] { PlayLevel(); });
    reg.Add(this, "SetCharacterScale", [this](float scale) {
        PlayerScale = std::max(0.5f, scale);
        hooks.ApplyRiderScale(PlayerScale);
    });
    // The rider dies where it is (the level fails as on a lethal contact).
    reg.Add(this, "KillRider", [this] {
        if (!playerReference || !IsLevelPlaying) return;
        hooks.KillRider();
        LevelFailed();
    });
    reg.Add(this, "SetGiftRatio", [this](int ratio) {
        if (ratio < 0 || ratio > SaveLimits::kMaxGiftRatio)
            Log::Warning("SetGiftRatio: {} is outside 0..{}; nothing changed", ratio,
                         SaveLimits::kMaxGiftRatio);
        else
            Save().GiftRatio = ratio;
    });
    // Moves the game's clock by a number of hours (0 restores it), then looks at the time away
    // again as at start-up, so an absence can be tried without waiting.
    reg.Add(this, "SetClockOffset", [this](float hours) {
        if (!(hours >= -24.0f * 3650 && hours <= 24.0f * 3650)) {
            Log::Warning("SetClockOffset: {} h is outside -87600..87600; nothing changed", hours);
            return;
        }
        DateTime::SetClockOffsetSeconds(double(hours) * 3600.0);
        Log::Info("Clock moved by {} h: now {}", hours, DateTime::Now().ToIsoString());
        CheckOfflineEarnings();
    });
    reg.Add(this, "UpgradeIncremental", [this](int index) {
        if (index < 0 || index >= IncrementalCount())
            Log::Warning("UpgradeIncremental: {} is outside 0..{}; nothing changed", index,
                         IncrementalCount() - 1);
        else
            UpgradeIncremental(index, false);
    });
    reg.Add(this, "ResetNoIAP", [this] { GetSave()->ShowAds = true; });
    reg.Add(this, "CheckPermission", [this] {
        Log::Info("{}", hooks.HasPermission("READ_EXTERNAL_STORAGE") ? "Permission Granted"
                                                                     : "Permission Not Granted");
    });
}

}  // namespace vorlin
