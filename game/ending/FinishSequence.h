#pragma once
// The level's finish, on the game controller's object: the rider's approach to the end line, the
// automatic finish ramp its remaining ice becomes, the short run (graded at once or by the end
// widget) or the long run (slow motion and the final stroke drawn by the player), the jump
// towards the score panels, and what happens when the rider lands on one (the level's
// completion, the ground wave, the walk to a panel's chest). Per-level state that the rest of
// the game reads (JumpForceAdderRatio, the final-stroke flags) stays on the controller.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "game/ending/ChestHolder.h"
#include "game/ending/EndingContent.h"
#include "game/ending/EndingHooks.h"

namespace vorlin {

class CharacterController;
class EndingPanel;
class GameController;
class GameObject;
class Template;

class FinishSequence : public Component {
public:
    static inline FinishSequence* Instance = nullptr;

    // What the finish calls in other subsystems; InstallEnding fills it.
    EndingHooks hooks;
    ChestHooks chestHooks;  // the score panels' chests

    int ExecutionOrder() const override { return -975; }  // with the controller's managers
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // ---- the finish run
    void OnPlayerCrossTheLine();
    void StartFinishAnim();
    // Each frame while the finish ramp grows (in place of the player's drawing).
    void DrawFinishRamps();
    void ValidateEndScore(float ratio);
    void OnEndRampComplete(bool abortable);
    void StopEndRampBuilding();

    // ---- the jump
    void OnPlayerAtTheEnd();
    void PrepareJump();
    glm::vec3 GetJumpPosition(const glm::vec3& startPos, float jumpForce) const;
    void Jump(const glm::vec3& jumpPos);
    void ActiveVerticalFX();
    // Debug shortcut: the rider `distanceToEnd` before the end line at `height`, with more ice.
    // Debug shortcut. Its numbers are clamped into the ranges below, with one line.
    void TeleportPlayerToEnd(float height, int capacity, float distanceToEnd, bool inBoost);
    static constexpr float kTeleportMaxHeight = 100000.0f;
    static constexpr float kTeleportMaxDistance = 100000.0f;
    static constexpr int kTeleportMaxCapacity = 100000;

    // ---- the landing
    void OnPlayerEnteredScorePanel(EndingPanel* panel);
    void StartWave(const glm::vec3& pos);
    void ResetWave();
    void SpawnEndingFX(const glm::vec3& pos, float size);
    // Lets a score panel's chest give its reward; its draws (egg or gem) come from the chests'
    // own generator, so opening one leaves the level's random sequence as it was.
    void GiveChestReward(ChestHolder& chest);

    // The crossing height over _endingElevationDivider, 0..1 as the jump uses it.
    float Elevation() const;
    float EndingDuration() const;
    float EndingJumpForce() const;
    // A boost counts for the finish when it was running as the rider came to the line.
    bool BoostForFinish() const;

    // ---- tunables (assets/data/ending.json)
    bool UseIntercativeEnding = true;
    int MinCapacityToTriggerInteractiveEnd = 50;
    int BoostFinalRampBonus = 15;
    float EndRampMultiplier = 1.0f;
    float SecondPerRamp = 0.04f;
    float MaxAnimDuration = 3.5f;
    float FinishRampOffset = 1.0f;
    float _endingElevationDivider = 300.0f;
    float JumpDurationMultiplier = 1.0f;
    float EndJumpMultiplier = 1.0f;
    float JumpForceHeightMultiplier = 0.3f;
    float JumpInBoostMultiplier = 0.1f;
    float FinalStrokeRideLimit = 8.0f;
    bool ShowEndWidgetOnShortRuns = true;
    int EndWidgetMinCapacity = 1;
    float EndWidgetMissAfter = 3.0f;
    int EndingPanelStartValue = 10;
    int EndingPanelStepValue = 10;
    float WaveDuration = 5.0f;
    EndingContent::LandingView LandingView;
    const Template* EndingFXTemplate = nullptr;

    // ---- state of the current finish
    glm::vec3 _drawPosFinish{0.0f};
    float lastPlayerY = 0.0f;
    Tween _rampMultTween;
    Tween EndRunAnimTween;
    // What the dump and the tests read.
    float FinishRampLength() const { return finishRampLength_; }
    float RunDuration() const { return runDuration_; }
    bool LongRun() const { return longRun_; }
    bool InteractiveEnding() const { return interactive_; }
    bool Jumped() const { return jumped_; }
    int LandedPanelIndex() const { return landedPanelIndex_; }
    float RisePitch() const { return risePitch_; }

    // The rider landed on the staircase panel `index` at `position` (the rider reports it).
    void OnRiderEnteredPanel(int index, const glm::vec3& position);
    // A level starts: the finish of the last one is forgotten.
    void ResetForLevel();

private:
    void GrowFinishRamp(float half, float duration);
    void OnFinishRampStep(float m, float half);
    void OnFinishRunArrived();
    void AllowFinalStroke();
    void MaybeShowEndWidget(int capacity);
    void CheckDescent();
    void RunChestSequence(EndingPanel& panel);
    void FrameLandedPanel(const EndingPanel& panel);
    void KillWave();
    CharacterController* Rider() const;

    float finishRampLength_ = 0.0f;
    float runDuration_ = 0.0f;
    float risePitch_ = 0.0f;
    bool longRun_ = false;
    bool interactive_ = false;
    bool lastPiecePlaced_ = false;
    bool finalStrokePath_ = false;
    bool jumped_ = false;
    bool boostAtLine_ = false;
    int landedPanelIndex_ = -1;
    float finalRideTime_ = 0.0f;
    Tween lastPieceCall_, finalStrokeCall_, verticalCheck_, verticalFx_, widgetCall_;
    Tween waveIntensity_, wavePhase_, waveRadius_, waveContrast_, waveFrequency_;
    Tween chestCall_, cameraCall_;
    // Seeded on first use from the save's session number: each session draws its own chests.
    Rng chestRng_;
    bool chestRngSeeded_ = false;
};

}  // namespace vorlin
