// The finish's jump towards the score panels, its descent effect and the debug shortcut to the end.
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tweens.h"
#include "game/camera/CameraRig.h"
#include "game/character/CharacterController.h"
#include "game/core/FrameLoop.h"
#include "game/core/GameController.h"
#include "game/core/PowerUps.h"
#include "game/ending/EndingHooks.h"
#include "game/ending/FinishSequence.h"
#include "game/items/IceCube.h"
#include "game/world/WorldBuilder.h"

namespace vorlin {

// The common exit of the finish run. jumped_ is set only inside Jump, so a call made without a
// rider leaves it false and a later one can still start the jump.
void FinishSequence::OnPlayerAtTheEnd() {
    if (jumped_) return;  // the flight after the final stroke and a fallback may both ask
    if (CameraRig* rig = CameraRig::Instance()) {
        rig->EndSpeedFXTween.Kill();
        if (rig->EndSpeedFX) rig->EndSpeedFX->Stop();
    }
    PrepareJump();
    hooks.StopAllAudio();
}

void FinishSequence::PrepareJump() {
    CharacterController* rider = Rider();
    if (!rider) return;
    // The run's tween moves the same transform and would pull against the jump if it went on.
    EndRunAnimTween.Kill();
    const float force = EndingJumpForce() * EndJumpMultiplier;
    const glm::vec3 p = GetJumpPosition(rider->transform().Position(), force) -
                        glm::vec3(FinishRampOffset, FinishRampOffset, 0.0f);
    rider->IsDrawingPlatform = false;
    rider->LaserFXEnabled = false;
    Jump(p);
}

// Reach grows with the force, and again with elevation. From x = 100 with force 30 and elevation 0
// the target is 100 + 30 + 25 = 155; with force 300, elevation 1 and k = 0.5 it is 100 + 300 + 25
// + 150 = 575. The target's height is the start's less 30 and less the rider's StartAnimYPos.
glm::vec3 FinishSequence::GetJumpPosition(const glm::vec3& startPos, float jumpForce) const {
    const CharacterController* rider = Rider();
    const float k = JumpForceHeightMultiplier + (BoostForFinish() ? JumpInBoostMultiplier : 0.0f);
    const float e = Elevation();
    const float crossing = rider ? rider->StartAnimYPos() : 0.0f;
    return {startPos.x + jumpForce + 25.0f + k * e * jumpForce, startPos.y - 30.0f - crossing, startPos.z};
}

// The flag goes up before the flight starts, which turns away second requests and stops the ride
// limit in Update. The rider gets the plain jump force; EndJumpMultiplier has already gone into
// the target position.
void FinishSequence::Jump(const glm::vec3& jumpPos) {
    CharacterController* rider = Rider();
    if (!rider) return;
    jumped_ = true;
    if (CameraRig* rig = CameraRig::Instance()) rig->GoToJumpMode();
    ActiveVerticalFX();
    rider->Jump(EndingDuration() * JumpDurationMultiplier, jumpPos, EndingJumpForce());
}

// Kills an earlier watch first, so that only one chain of checks runs, and starts from the rider's
// present height.
void FinishSequence::ActiveVerticalFX() {
    verticalCheck_.Kill();
    verticalFx_.Kill();
    if (CharacterController* rider = Rider()) lastPlayerY = rider->transform().Position().y;
    verticalCheck_ = Tweens::DelayedCall(0.1f, [this] { CheckDescent(); }).SetLink(*this);
}

// Samples the height every 0.1 s, keeping the highest value in lastPlayerY. Heights of 10, 12 and
// 11 end the watch at the third sample, and the effect follows 0.2 s later. Equal heights count as
// still rising.
void FinishSequence::CheckDescent() {
    CharacterController* rider = Rider();
    if (!rider) return;
    const float y = rider->transform().Position().y;
    if (y >= lastPlayerY) {
        lastPlayerY = y;
        verticalCheck_ = Tweens::DelayedCall(0.1f, [this] { CheckDescent(); }).SetLink(*this);
        return;
    }
    verticalFx_ = Tweens::DelayedCall(0.2f, [] {
                      if (CameraRig* rig = CameraRig::Instance(); rig && rig->VerticalSpeedFX)
                          rig->VerticalSpeedFX->Play();
                  }).SetLink(*this);
}

void FinishSequence::TeleportPlayerToEnd(float height, int capacity, float distanceToEnd, bool inBoost) {
    CharacterController* rider = Rider();
    WorldBuilder* wb = WorldBuilder::Instance;
    if (!rider || !wb) return;
    // The test is written as "not inside the range" so that NaN is caught too; it then becomes the
    // lower bound, since NaN > hi is false.
    const auto bound = [](const char* what, auto value, auto lo, auto hi) {
        if (!(value >= lo && value <= hi)) {
            Log::Warning("TeleportPlayerToEnd: {} {} is outside {}..{}; clamped", what, value, lo, hi);
            value = value > hi ? hi : lo;
        }
        return value;
    };
    height = bound("height", height, -kTeleportMaxHeight, kTeleportMaxHeight);
    distanceToEnd = bound("distance to the end", distanceToEnd, -kTeleportMaxDistance, kTeleportMaxDistance);
    capacity = bound("capacity", capacity, 0, kTeleportMaxCapacity);
    if (PowerUps::Instance) PowerUps::Instance->_inBoost = inBoost;
    // A negative distance puts the rider beyond the line.
    const glm::vec3 to(wb->EndLinePosX() - distanceToEnd, height, 0.0f);
    rider->transform().SetPosition(to);
    // The columns there may be switched off by the window that follows the rider.
    if (FrameLoop* loop = FrameLoop::Instance) {
        const int column = WorldBuilder::GetColumnNb(to.x);
        for (int c = column - 1; c <= column + 1; ++c) loop->SetActiveColumnAndCollectibles(c, true);
    }
    if (CameraRig* rig = CameraRig::Instance()) rig->GoToGameMode(0.0f);
    if (rider->IceBucket)
        if (IceCube* bucket = rider->IceBucket->GetComponent<IceCube>())
            bucket->IncreaseCapacity(float(capacity));
}

}  // namespace vorlin
