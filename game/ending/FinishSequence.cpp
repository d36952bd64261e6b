/*
 * Runs a level's finish from the line to the jump. StartFinishAnim turns the rider's capacity into
 * a ramp length and duration, then starts two tweens side by side: one moves the rider, the other
 * feeds the controller's multipliers, from which DrawFinishRamps lays the ramp frame by frame. A
 * short run is scored by ValidateEndScore once the ramp has grown, while a long one slows time and
 * opens a final stroke. Both lead to OnPlayerAtTheEnd, which lets the rider jump once. Delayed
 * steps are kept in members so that ResetForLevel can cancel them.
 */
#include "game/ending/FinishSequence.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/debug/CommandRegistry.h"
#include "engine/tween/Tweens.h"
#include "game/camera/CameraRig.h"
#include "game/character/CharacterController.h"
#include "game/character/RiderHooks.h"
#include "game/core/FrameLoop.h"
#include "game/core/GameController.h"
#include "game/core/GameHooks.h"
#include "game/ending/EndWidget.h"
#include "game/ending/EndingContent.h"
#include "game/ending/EndingHooks.h"
#include "game/items/IceCube.h"
#include "game/ramps/Ramp.h"
#include "game/ramps/RampDrawer.h"
#include "game/services/TrackingManager.h"

namespace vorlin {

namespace {

constexpr int kDailyGoalLoopingXTimes = 6;
// A finish ramp grows a few segments per frame at most; the bound only guards against a
// runaway length.
constexpr int kMaxSegmentsPerFrame = 64;

GameController* Gc() {
    return GameController::Instance;
}
RampDrawer* Drawer() {
    return RampDrawer::Instance;
}

// Prefers the bucket on the rider and falls back to the global one, so the result can be non-null
// even without a rider.
IceCube* BucketOf(CharacterController* rider) {
    if (rider && rider->IceBucket)
        if (IceCube* b = rider->IceBucket->GetComponent<IceCube>()) return b;
    return IceCube::Instance;
}

// The rider's hook is asked only when no IceCube is found but the rider does carry a bucket
// object; otherwise the capacity is 0.
int CapacityOf(CharacterController* rider) {
    if (IceCube* b = BucketOf(rider)) return b->PlateformCapacity();
    return rider && rider->IceBucket ? rider->hooks.IceCapacity(*rider->IceBucket) : 0;
}

// Used as a divisor for durations and segment counts, hence the lower bound and the 1 when there
// is no drawer.
float PlateformLength() {
    return Drawer() ? std::max(1e-3f, Drawer()->PlateformLength) : 1.0f;
}

}  // namespace

// Copies the tuning values once, so content changed after this point doesn't reach a living
// component.
void FinishSequence::Awake() {
    Instance = this;
    const EndingContent& c = LoadedEndingContent();
    UseIntercativeEnding = c.UseIntercativeEnding;
    MinCapacityToTriggerInteractiveEnd = c.MinCapacityToTriggerInteractiveEnd;
    BoostFinalRampBonus = c.BoostFinalRampBonus;
    EndRampMultiplier = c.EndRampMultiplier;
    SecondPerRamp = c.SecondPerRamp;
    MaxAnimDuration = c.MaxAnimDuration;
    FinishRampOffset = c.FinishRampOffset;
    _endingElevationDivider = c.EndingElevationDivider;
    JumpDurationMultiplier = c.JumpDurationMultiplier;
    EndJumpMultiplier = c.EndJumpMultiplier;
    JumpForceHeightMultiplier = c.JumpForceHeightMultiplier;
    JumpInBoostMultiplier = c.JumpInBoostMultiplier;
    FinalStrokeRideLimit = c.FinalStrokeRideLimit;
    ShowEndWidgetOnShortRuns = c.ShowEndWidgetOnShortRuns;
    EndWidgetMinCapacity = c.EndWidgetMinCapacity;
    EndWidgetMissAfter = c.EndWidgetMissAfter;
    EndingPanelStartValue = c.EndingPanelStartValue;
    EndingPanelStepValue = c.EndingPanelStepValue;
    WaveDuration = c.WaveDuration;
    LandingView = c.Landing;
}

void FinishSequence::OnDestroy() {
    // Its commands go with it, or each scene load would add another copy that runs too.
    CommandRegistry::Instance().UnregisterAll(this);
    if (Instance == this) Instance = nullptr;
}

CharacterController* FinishSequence::Rider() const {
    return FrameLoop::Instance ? FrameLoop::Instance->Rider() : nullptr;
}

// The tweens are killed before the flags are cleared: a call still pending from the last run could
// otherwise start a jump or slow time in the new level. A new tween or delayed call in this class
// has to join this list.
void FinishSequence::ResetForLevel() {
    for (Tween* t : {&_rampMultTween, &EndRunAnimTween, &lastPieceCall_, &finalStrokeCall_, &verticalCheck_,
                     &verticalFx_, &widgetCall_, &chestCall_, &cameraCall_})
        t->Kill();
    finishRampLength_ = runDuration_ = risePitch_ = finalRideTime_ = 0.0f;
    longRun_ = interactive_ = lastPiecePlaced_ = finalStrokePath_ = jumped_ = boostAtLine_ = false;
    landedPanelIndex_ = -1;
    lastPlayerY = 0.0f;
}

// Maps the rider's StartAnimYPos to 0..1: with a divider of 100, a height of 50 gives 0.5 and 250
// gives 1. The lower bound on the divider avoids a division by zero.
float FinishSequence::Elevation() const {
    const CharacterController* rider = Rider();
    const float h = rider ? rider->StartAnimYPos() : 0.0f;
    return std::clamp(h / std::max(1e-3f, _endingElevationDivider), 0.0f, 1.0f);
}

// Runs from 3 s at elevation 0 to 11 s at elevation 1, so 7 s halfway. The force below goes the
// same way from 30 to 300, with 165 halfway.
float FinishSequence::EndingDuration() const {
    return 3.0f + (11.0f - 3.0f) * Elevation();
}
float FinishSequence::EndingJumpForce() const {
    return 30.0f + (300.0f - 30.0f) * Elevation();
}

// The value stored at the line is needed because the boost itself may be over by the time the ramp
// length and the jump are worked out.
bool FinishSequence::BoostForFinish() const {
    return boostAtLine_ || hooks.IsBoostActive();
}

// A rider stuck on its own final stroke never flies for a second; after a while it jumps anyway.
void FinishSequence::Update() {
    // Time counts only while a final stroke is being ridden; any other state sets it back to zero,
    // so separate rides don't add up.
    GameController* gc = Gc();
    if (!gc || !gc->IsLevelPlaying || !gc->_isDrawFinish || jumped_) {
        finalRideTime_ = 0.0f;
        return;
    }
    finalRideTime_ += Time::deltaTime();
    if (finalRideTime_ <= FinalStrokeRideLimit) return;
    Log::Info("Final stroke ridden for {} s without a take-off: the rider jumps", FinalStrokeRideLimit);
    // Clearing this also stops the limit from firing again on the next frame if there was no rider
    // to jump.
    gc->_isDrawFinish = false;
    OnPlayerAtTheEnd();
    gc->ClearRamps();
}

// ---------------------------------------------------------------- near the line

void FinishSequence::OnPlayerCrossTheLine() {
    GameController* gc = Gc();
    CharacterController* rider = Rider();
    if (!gc || !rider) return;
    // The boost ends at the crossing; the finish still rewards a rider that arrived in boost.
    boostAtLine_ = hooks.IsBoostActive();
    hooks.SetPauseButtonVisible(false);
    const float y = rider->transform().Position().y;
    TrackingManager::LogAppEvent("PlayerCrossTheLine", std::nullopt,
                                 {{"Capacity", CapacityOf(rider)}, {"Height", y}});
    TrackingManager::LogAppEvent("NumBlockAtEnd", float(gc->_numBlockCollected));
    if (RampDrawer* drawer = Drawer()) drawer->SpawnBlurryDonut(y + 1.0f);
    // Comes last because listeners may change the boost, which is already stored, and the count,
    // which is already logged.
    gc->OnCrossTheLine.Invoke(std::nullopt);
}

// ---------------------------------------------------------------- the finish run

void FinishSequence::StartFinishAnim() {
    GameController* gc = Gc();
    CharacterController* rider = Rider();
    if (!gc || !rider) return;
    RampDrawer* drawer = Drawer();

    rider->hooks.StopSource(RiderSource::Walk);
    if (gc->IsTutoLevel())
        TrackingManager::LogAppEvent("tutoPassed", std::nullopt,
                                     {{"TutoIndex", hooks.TutorialZoneCount() - 1}});
    // A stroke the player was still drawing ends at the line.
    if (drawer && drawer->CurrentRamp) {
        // Completed first and then let go: with CurrentRamp null, DrawFinishRamps begins a new
        // ramp at the finish position.
        drawer->CompleteRamp(false);
        drawer->CurrentRamp = nullptr;
    }

    rider->InAnim = true;
    rider->LaserFXEnabled = true;
    Tweens::Rotate(rider->transform(), {0.0f, 0.0f, 45.0f}, 0.2f);
    hooks.HidePowerUpIndicators();
    rider->ToggleBoostVisuals(false);

    const int capacity = CapacityOf(rider);
    const float pl = PlateformLength();
    const bool boost = BoostForFinish();
    // With capacity 50, no boost, segments of length 1 and a multiplier of 1, the length is 50 and
    // half is 25. Half is the step on each axis, so the ramp climbs 25 right and 25 up, about 35.4
    // along the diagonal.
    const float length = float(capacity + (boost ? BoostFinalRampBonus : 0)) * pl * EndRampMultiplier;
    const float half = length * 0.5f;
    finishRampLength_ = length;
    const glm::vec3 pos = rider->transform().Position();
    // The ramp's tip ends at pos + half + FinishRampOffset on both axes, so the rider stops 0.5
    // short of it on each.
    const glm::vec3 target =
        pos + glm::vec3(half, half, 0.0f) + glm::vec3(FinishRampOffset - 0.5f, FinishRampOffset - 0.5f, 0.0f);
    // Time follows the number of segments: 50 of them at 0.04 s each take 2 s, and the cap limits
    // large capacities.
    float duration = std::min(length / pl * SecondPerRamp, MaxAnimDuration);
    const bool enough = capacity >= MinCapacityToTriggerInteractiveEnd;
    TrackingManager::LogAppEvent("StartFinishRamp", std::nullopt, {{"EnoughCapacity", enough}});
    // An interactive run takes the full duration whatever its length, which also makes it a long
    // run below.
    interactive_ = UseIntercativeEnding && enough;
    if (interactive_) {
        duration = MaxAnimDuration;
        Log::Info("End Widget trigger => end anim clamped to {}s", MaxAnimDuration);
    } else {
        Log::Info("No End anim => end anim is: {}", duration);
    }
    runDuration_ = duration;
    // A hair of tolerance: 85 units at 0.04 s each are 3.4 s, whatever the float rounding says.
    longRun_ = duration >= MaxAnimDuration - 0.1f - 1e-4f;

    // Set before IsDrawingPlatform goes up, because that flag lets DrawFinishRamps start a ramp
    // from this point.
    _drawPosFinish = pos;
    if (CameraRig* rig = CameraRig::Instance()) rig->GoToFinishMode();
    // The bar is empty half a second before the ramp is done; very short runs empty it at once.
    if (IceCube* bucket = BucketOf(rider)) bucket->EmptyBarAnim(std::max(0.0f, duration - 0.5f));
    rider->IsDrawingPlatform = true;

    GrowFinishRamp(half, duration);
    rider->SetState(CharacterState::Walking, true, true);

    // A 2 s run gives 2.3 * 0.8 / 3.2 = 0.575. The limit of 0.25 is reached at 0.7 s, so shorter
    // runs stay without the sound.
    risePitch_ = (duration + 0.3f) * 0.8f / 3.2f;
    Log::Info("Final pitch : {}", risePitch_);
    if (risePitch_ > 0.25f) hooks.PlaySound("Rise", 0.3f, risePitch_);

    // The ramp needs 0.05 s plus the duration and the rider 0.3 s plus the duration, so the ramp
    // is whole about 0.25 s before the rider arrives. That gap lets ValidateEndScore replace this
    // tween on a short run.
    EndRunAnimTween =
        Tweens::Move(rider->transform(), target, duration + 0.3f).SetEase(Ease::Linear).OnComplete([this] {
            OnFinishRunArrived();
        });
    MaybeShowEndWidget(capacity);
}

// Grows in two steps: the offset from the rider first, in 0.05 s, then the length. Both use the
// same member, so killing _rampMultTween stops whichever is running. Only a short run is scored at
// the end; a long one waits for the rider to arrive.
void FinishSequence::GrowFinishRamp(float half, float duration) {
    _rampMultTween =
        Tweens::Value(0.0f, FinishRampOffset, 0.05f,
                      [](float v) {
                          if (GameController* gc = Gc()) gc->_finishRampOffsetMult = v;
                      })
            .SetEase(Ease::Linear)
            .SetLink(*this)
            .OnComplete([this, half, duration] {
                _rampMultTween =
                    Tweens::Value(0.0f, half, duration, [this, half](float m) { OnFinishRampStep(m, half); })
                        .SetLink(*this)
                        .OnComplete([this] {
                            if (!longRun_) ValidateEndScore(0.5f);
                        });
            });
}

// Hands the growth on to DrawFinishRamps through the controller. After the last piece is placed
// further steps are ignored, or they would pull the value back below half.
void FinishSequence::OnFinishRampStep(float m, float half) {
    GameController* gc = Gc();
    if (!gc || lastPiecePlaced_) return;
    gc->_finishRampPosMultiplicator = m;
    // A long ramp snaps to its end within the last 3 units: with half = 25, the first step above
    // 22 sets 25.
    if (!longRun_ || half - m >= 3.0f) return;
    lastPiecePlaced_ = true;
    if (CharacterController* r = Rider()) r->LaserFXEnabled = false;
    gc->_finishRampPosMultiplicator = half;
    // The delay gives DrawFinishRamps time to lay the segments of that last snap before the ramp
    // is closed.
    lastPieceCall_ = Tweens::DelayedCall(0.2f,
                                         [] {
                                             RampDrawer* d = Drawer();
                                             if (!d) return;
                                             d->ForceCompleteRamp(false);
                                             // The finish ramp is whole: the final stroke starts afresh.
                                             d->CurrentRamp = nullptr;
                                         })
                         .SetUpdate(false)
                         .SetLink(*this);
}

// A run that is already scored goes straight to the jump. Otherwise this opens the final stroke:
// time slows to a tenth and drawing is allowed after a delay of 1 s.
void FinishSequence::OnFinishRunArrived() {
    GameController* gc = Gc();
    if (!gc) return;
    if (gc->_validateEndScore) {
        OnPlayerAtTheEnd();
        return;
    }
    // The ratio and finalStrokePath_ must both be set before OnEndRampComplete, since together
    // they make it return early instead of ending the drawing.
    gc->JumpForceAdderRatio = 1.0f;
    finalStrokePath_ = true;
    OnEndRampComplete(true);
    if (CameraRig* rig = CameraRig::Instance()) rig->GoToFinalMode(1.0f);
    gc->CurrentTimeScale = 0.1f;
    finalStrokeCall_ = Tweens::DelayedCall(1.0f, [this] { AllowFinalStroke(); }).SetLink(*this);
}

// _isDrawingReady is what the frame loop's hook reports as permission to draw, and it also lets
// DrawFinishRamps run once IsDrawingPlatform is off.
void FinishSequence::AllowFinalStroke() {
    GameController* gc = Gc();
    if (!gc) return;
    gc->_isDrawingReady = true;
    if (CharacterController* rider = Rider()) {
        rider->LaserFXEnabled = true;
        if (rider->FX_Fire) rider->FX_Fire->SetActive(true);
    }
    hooks.ShowFinalTutorialHint(Drawer() ? Drawer()->lastRamp : _drawPosFinish);
    hooks.ShowFinalPrompts();
}

// Offers the end widget only on runs too short for a final stroke, and only if the content allows
// it and the capacity suffices.
void FinishSequence::MaybeShowEndWidget(int capacity) {
    if (longRun_ || !ShowEndWidgetOnShortRuns || capacity < EndWidgetMinCapacity) return;
    // At most half the run is waited: a run of 0.4 s shows the widget after 0.2 s, one of 2 s
    // after 0.3 s.
    const float delay = std::min(0.3f, runDuration_ * 0.5f);
    widgetCall_ = Tweens::DelayedCall(delay,
                                      [this] {
                                          GameController* gc = Gc();
                                          EndWidget* widget = EndWidget::Instance;
                                          // Checked again here because the run may have been
                                          // scored, or the rider may have jumped, during the
                                          // delay.
                                          if (!gc || !widget || gc->_validateEndScore || jumped_) return;
                                          gc->CurrentTimeScale = 0.01f;
                                          widget->StartEndCursor(runDuration_);
                                          // No tap within the time counts as a miss (only the first result
                                          // counts).
                                          widgetCall_ = Tweens::DelayedCall(EndWidgetMissAfter, [] {
                                                            if (EndWidget::Instance)
                                                                EndWidget::Instance->CheckEndValue(true);
                                                        }).SetLink(*this);
                                      })
                      .SetUpdate(false)
                      .SetLink(*this);
}

// Draws the ramp up to the point the tweens have reached. The first call only creates a ramp at
// the start; later calls lay full segments and stretch the open one over the rest. It runs while
// either the rider's or the controller's drawing flag is up.
void FinishSequence::DrawFinishRamps() {
    GameController* gc = Gc();
    RampDrawer* drawer = Drawer();
    CharacterController* rider = Rider();
    if (!gc || !drawer || !rider) return;
    if (!rider->IsDrawingPlatform && !gc->_isDrawingReady) return;
    const float pl = PlateformLength();
    const glm::vec3 diagonal(1.0f, 1.0f, 0.0f);
    if (!drawer->CurrentRamp) {
        const glm::vec3 start = _drawPosFinish + diagonal * gc->_finishRampOffsetMult;
        drawer->_drawStartPos = drawer->_drawEndPos = start;
        drawer->CurrentRamp = drawer->CreateRamp(drawer->hooks.UseBoost() && BoostForFinish(), 0);
    } else {
        const glm::vec3 wanted =
            _drawPosFinish + diagonal * (gc->_finishRampPosMultiplicator + gc->_finishRampOffsetMult);
        drawer->_drawEndPos = wanted;
        // With 2.5 units to cover and segments of 1, two are completed and the tip takes the
        // remaining 0.5. The start position and the current ramp are read again after each
        // CompleteRamp. Whatever exceeds 64 segments is left for the next frame.
        for (int i = 0; i < kMaxSegmentsPerFrame && drawer->CurrentRamp; ++i) {
            const glm::vec3 delta = wanted - drawer->_drawStartPos;
            const float len = glm::length(delta);
            if (len <= pl) break;
            drawer->_drawEndPos = drawer->_drawStartPos + delta / len * pl;
            Ramp& ramp = *drawer->CurrentRamp;
            ramp.StartPos = drawer->_drawStartPos;
            ramp.EndPos = drawer->_drawEndPos;
            ramp.Refresh();
            if (Ramp* prev = ramp.PreviousRamp.Get()) prev->Refresh();
            drawer->CompleteRamp(true);
            // The segment borrowed _drawEndPos for its own end, so the real goal is put back for
            // the tip and the rider's target.
            drawer->_drawEndPos = wanted;
        }
        // The tip of the ramp grows with the run, so its end is never a jump ahead.
        if (Ramp* tip = drawer->CurrentRamp.Get()) {
            tip->StartPos = drawer->_drawStartPos;
            tip->EndPos = drawer->_drawEndPos;
            tip->Refresh();
        }
        drawer->hooks.SetRiderTarget(drawer->_drawEndPos);
    }
    rider->CursorPos = drawer->_drawEndPos;
}

// The first score stands: later calls return before touching the ratio, so the run is not
// completed twice.
void FinishSequence::ValidateEndScore(float ratio) {
    GameController* gc = Gc();
    if (!gc || gc->_validateEndScore) return;
    gc->JumpForceAdderRatio = ratio;
    gc->_validateEndScore = true;
    OnEndRampComplete(true);
}

// Closes the run in one of two ways. A long run that has arrived only stops the growth and keeps
// drawing possible for the final stroke. Any other run stops the building and, once the end is
// reached, sends the rider to the ramp's current end to jump from there.
void FinishSequence::OnEndRampComplete(bool abortable) {
    GameController* gc = Gc();
    if (!gc) return;
    // Only the arrival of a long run sets the ratio to 1 here; a short run comes with 0.5 and
    // skips the daily goal. The comparison leaves room for float rounding.
    if (gc->JumpForceAdderRatio > 0.99f) {
        ControllerHooks().IncrementDailyMissions(kDailyGoalLoopingXTimes, 1);
        // The run reached the end of a long ramp: the final stroke takes over from here.
        if (finalStrokePath_) {
            _rampMultTween.Kill();
            return;
        }
    }
    CharacterController* rider = Rider();
    const bool finishing = FrameLoop::Instance && FrameLoop::Instance->EndReached;
    if (abortable && rider && finishing) {
        // The end is read from the drawer before StopEndRampBuilding completes the ramp, and the
        // old run is killed so that two tweens don't move the rider at once.
        EndRunAnimTween.Kill();
        const glm::vec3 end = Drawer() ? Drawer()->_drawEndPos : rider->transform().Position();
        const float distance = glm::length(end - rider->transform().Position());
        // Covers the rest at one segment per SecondPerRamp: 10 units with segments of 1 at 0.04 s
        // take 0.4 s.
        EndRunAnimTween = Tweens::Move(rider->transform(), end, distance / PlateformLength() * SecondPerRamp)
                              .SetEase(Ease::Linear)
                              .OnComplete([this] { OnPlayerAtTheEnd(); });
    }
    StopEndRampBuilding();
}

// With both flags down DrawFinishRamps returns early and lays nothing more. An open segment is
// completed so that the rider has a finished ramp to the end.
void FinishSequence::StopEndRampBuilding() {
    GameController* gc = Gc();
    if (gc) gc->_isDrawingReady = false;
    if (CharacterController* rider = Rider()) rider->IsDrawingPlatform = false;
    if (RampDrawer* drawer = Drawer(); drawer && drawer->CurrentRamp) drawer->CompleteRamp(false);
    hooks.StopDrawSound();
}

}  // namespace vorlin
