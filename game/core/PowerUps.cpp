/*
 * Runs the boost and the magnet, each on two tweens of equal length: one lowers the ratio from 1
 * to 0, the other calls the end step. UpdateBoost fills the gauge and starts the boost once it is
 * full, and IntoBoost fills it at once but leaves the start to the next UpdateBoost. The rider is
 * looked up through the game controller at each use, so a replaced rider is picked up without
 * further wiring.
 */
#include "game/core/PowerUps.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "game/character/CharacterController.h"
#include "game/core/FrameLoop.h"
#include "game/core/GameController.h"
#include "game/core/GameHooks.h"
#include "game/core/ItemSpawning.h"
#include "game/items/IceCube.h"
#include "game/items/ItemHooks.h"
#include "game/services/TrackingManager.h"
#include "game/world/WorldBuilder.h"

namespace vorlin {

void PowerUps::Awake() {
    Instance = this;
}

void PowerUps::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

CharacterController* PowerUps::Rider() {
    GameController* gc = GameController::Instance;
    GameObject* go = gc ? gc->playerReference.Get() : nullptr;
    return go ? go->GetComponent<CharacterController>() : nullptr;
}

void PowerUps::SetRiderInvincible(bool on) {
    if (CharacterController* r = Rider()) r->IsInvicible = on;
}

float PowerUps::GetBoostIncreaseSpeed() const {
    const GameController* gc = GameController::Instance;
    const int level = gc && gc->GameSave() ? gc->GameSave()->LevelIdx : 0;
    // With the default values level 15 gives t = 0.5 and a speed of 0.11 per second, so about nine
    // seconds of sliding fill the gauge. From level 30 on it stays at 0.12. A maximum level of 0
    // selects the top speed and avoids the division.
    const float t = BoostIncreaseSpeedLevelMax != 0
                        ? std::clamp(float(level) / float(BoostIncreaseSpeedLevelMax), 0.0f, 1.0f)
                        : 1.0f;
    return BoostIncreaseSpeedMin + (BoostIncreaseSpeedMax - BoostIncreaseSpeedMin) * t;
}

void PowerUps::UpdateBoost() {
    GameController* gc = GameController::Instance;
    CharacterController* rider = Rider();
    if (!gc || !rider || !UseBoost || gc->IsBonusLevel) return;
    // From 4 units before the end line on, the gauge neither fills nor starts a boost.
    if (WorldBuilder* wb = WorldBuilder::Instance;
        wb && rider->transform().Position().x > wb->EndLinePosX() - 4.0f)
        return;
    // Done before the returns below so that the bucket is refreshed during a boost as well.
    if (rider->IceBucket)
        if (auto* bucket = rider->IceBucket->GetComponent<IceCube>()) bucket->RefreshVisual(_inBoost, false);
    const bool endReached = FrameLoop::Instance && FrameLoop::Instance->EndReached;
    if (_inBoost || endReached || gc->IsTutoLevel()) return;
    if (rider->GetState() == CharacterState::Sliding && !rider->IsOnBoostRamp)
        BoostRatio += GetBoostIncreaseSpeed() * Time::deltaTime();
    BoostRatio = std::clamp(BoostRatio, 0.0f, 1.0f);
    // A gauge filled by IntoBoost passes here even when the rider is not sliding.
    if (BoostRatio > 0.99f) TriggerBoost();
}

void PowerUps::TriggerBoost() {
    GameController* gc = GameController::Instance;
    if (!gc || !gc->GameSave()) return;
    VorlinSave& s = gc->Save();
    const int lvl = std::min(100, s.LevelIdx);
    if (!s.UsedBoost) {
        s.UsedBoost = true;
        gc->SaveGame();
        TrackingManager::LogAppEvent("FirstBoost", float(s.LevelIdx), {{"lvl", lvl}});
    }
    TrackingManager::LogAppEvent("UseBoost", float(s.LevelIdx), {{"lvl", lvl}});
    ControllerHooks().IncrementDailyMissions(ItemHooks::DailyGoalEnterXFury, 1);
    _inBoost = true;
    SetRiderInvincible(true);
    // An older countdown would go on writing BoostRatio against the new one.
    _boostRatioTween.Kill();
    _boostRatioTween =
        Tweens::Value(1.0f, 0.0f, BoostTime, [this](float v) { BoostRatio = v; }).SetLink(*this);
    SceneItemHooks().ToggleBoostVisual(true, false);
    if (CharacterController* r = Rider()) r->ToggleBoostVisuals(true);
    _boostDelayCallTween.Kill();
    _boostDelayCallTween = Tweens::DelayedCall(BoostTime, [this] { EndBoost(); }).SetLink(*this);
}

void PowerUps::EndBoost() {
    // Completed before the ratio is restored, since a later step of the tween would overwrite it.
    // If IntoBoost filled a gauge of 0.4, it returns to 0.4; after a boost earned by sliding it
    // restarts at 0.
    if (_boostRatioTween.IsActive()) _boostRatioTween.Complete();
    _inBoost = false;
    BoostRatio = lastBoostRatio;
    lastBoostRatio = 0.0f;
    SetRiderInvincible(false);
    SceneItemHooks().ToggleBoostVisual(false, false);
    if (CharacterController* r = Rider()) r->ToggleBoostVisuals(false);
}

void PowerUps::IntoBoost() {
    if (_inBoost) {
        // Cuts the running boost short without EndBoost, so the next UpdateBoost can start one of
        // full length. The old delayed call must go, or it would end the new boost early.
        if (_boostRatioTween.IsActive()) _boostRatioTween.Complete();
        _boostDelayCallTween.Kill();
        _inBoost = false;  // the rider stays invincible until the new boost ends
    }
    // A value already remembered is kept: with 0.4 stored, a second call before the boost ends
    // does not replace it with the full gauge.
    if (lastBoostRatio == 0.0f) lastBoostRatio = BoostRatio;
    BoostRatio = 1.0f;
}

void PowerUps::TriggerMagnet() {
    _inMagnet = true;
    _magnetRatioTween.Kill();
    _magnetRatioTween =
        Tweens::Value(1.0f, 0.0f, MagnetTime, [this](float v) { MagnetRatio = v; }).SetLink(*this);
    MagnetEventTri.Invoke(true);
    SceneItemHooks().ToggleMagnetVisual(true);
    _magnetDelayCallTween.Kill();
    _magnetDelayCallTween = Tweens::DelayedCall(MagnetTime, [this] { EndMagnet(); }).SetLink(*this);
}

void PowerUps::EndMagnet() {
    SceneItemHooks().ToggleMagnetVisual(false);
    // Listeners run while _inMagnet is still true, so they must go by the argument and not by
    // InMagnet().
    MagnetEventTri.Invoke(false);
    _inMagnet = false;
}

void PowerUps::IntoMagnet() {
    MagnetRatio = 1.0f;
}

void PowerUps::FinishCountdowns() {
    // The ratio tweens are run to their end while the delayed calls are killed, so EndBoost and
    // EndMagnet do not follow.
    if (_boostRatioTween.IsActive()) _boostRatioTween.Complete();
    if (_magnetRatioTween.IsActive()) _magnetRatioTween.Complete();
    _boostDelayCallTween.Kill();
    _magnetDelayCallTween.Kill();
}

void PowerUps::ResetItemState() {
    if (ItemSpawning* spawning = ItemSpawning::Instance) spawning->ClearLevelItemFlags();
    _inBoost = false;
    FinishCountdowns();
    // Has to come after FinishCountdowns, because completing the boost tween writes 0 to
    // BoostRatio and would wipe the restored value.
    if (lastBoostRatio > 0.0f) {
        BoostRatio = lastBoostRatio;
        lastBoostRatio = 0.0f;
    }
}

void PowerUps::OnCrossTheLine() {
    ResetItemState();
    SetRiderInvincible(false);
}

void PowerUps::ClearRunningFlags() {
    _inBoost = false;
    _inMagnet = false;
}

}  // namespace vorlin
