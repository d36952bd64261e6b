/*
 * Drives a pick-up from its idle turn to the rider and into its effect. A touch sets the target
 * and starts a clock, and Update then uses that one clock for the flight, the collection, the
 * shrink and the release. The flight fields act as a small state machine: a negative clock means
 * idle, and two flags mark the collection and the shrink. Subclasses supply only the effect, which
 * runs in the middle of the collection steps. A pooled item must pass through the reset before
 * reuse, because the flags and scale left by a flight would spoil the next one.
 */
#include "game/items/PickupItem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/render/TrailRenderer.h"
#include "engine/tween/Ease.h"
#include "game/character/CharacterController.h"
#include "game/character/PlayerController.h"
#include "game/core/FrameLoop.h"
#include "game/core/PowerUps.h"
#include "game/items/ItemHooks.h"
#include "game/items/ItemPool.h"
#include "game/items/RiderContact.h"
#include "game/items/Spin.h"

namespace vorlin {
namespace {

constexpr float kFlightRun = 1.0f;     // seconds of the value run 0 -> 3
constexpr float kCollectDelay = 0.3f;  // seconds from the touch to the effect
constexpr float kShrinkDuration = 0.2f;

float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

}  // namespace

void PickupItem::Start() {
    // A random start angle keeps items laid side by side from turning in step.
    yAngle_ = Random::value() * 360.0f;
    (Visual ? *Visual : transform()).SetLocalRotation(TurnAboutY(yAngle_));
    if (Trail) Trail->SetActive(false);
}

void PickupItem::OnEnable() {
    if (!ReactsToMagnet) return;
    magnetSubscription_ =
        PowerUps::MagnetEventTri.Subscribe(*this, [this](bool magnet) { SetRadius(magnet); });
    // The event reports changes, so an item enabled while the magnet already runs has to read the
    // current state itself.
    SetRadius(PowerUps::InMagnet());
}

void PickupItem::OnDisable() {
    if (magnetSubscription_) PowerUps::MagnetEventTri.Unsubscribe(magnetSubscription_);
    magnetSubscription_ = 0;
}

void PickupItem::SetRadius(bool magnet) {
    if (Trigger) Trigger->SetRadius(magnet ? MagnetRadius : BaseRadius);
}

void PickupItem::Update() {
    yAngle_ += RotSpeed * Time::deltaTime();
    if (yAngle_ >= 360.0f) yAngle_ -= 360.0f;
    (Visual ? *Visual : transform()).SetLocalRotation(TurnAboutY(yAngle_));
    if (flightElapsed_ < 0.0f) return;

    flightElapsed_ += Time::deltaTime();
    CharacterController* rider = _target.Get();
    if (rider) {
        // The flight covers its path in the first third of the run; from then on m stays 1 and the
        // item sticks to the rider. At 0.3 s, m is 0.9, so x has covered 81% of the way, y about
        // 95% and z 90%, which bends the path upward.
        const float m = std::min(1.0f, 3.0f * flightElapsed_ / kFlightRun);
        const glm::vec3 r = rider->transform().Position();
        transform().SetPosition(
            {Lerp(start_.x, r.x, m * m), Lerp(start_.y, r.y + 1.0f, std::sqrt(m)), Lerp(start_.z, r.z, m)});
    }
    // The flag makes this a one-time step. With a dead or lost rider, or after the level's end,
    // the effect is skipped for good, yet the item is still released when the run ends.
    if (!collectedStep_ && flightElapsed_ >= kCollectDelay) {
        collectedStep_ = true;
        const bool endReached = FrameLoop::Instance && FrameLoop::Instance->EndReached;
        if (rider && !rider->IsDead() && !endReached) OnCollected(*rider);
    }
    if (shrinking_) {
        const float s = 1.0f + (0.01f - 1.0f) * EaseValue(kDefaultEase,
                                                          (flightElapsed_ - kCollectDelay) / kShrinkDuration);
        transform().SetLocalScale(glm::vec3(s));
    }
    if (flightElapsed_ >= kFlightRun) {
        // Back to idle before the release, so no later Update can release the item a second time.
        flightElapsed_ = -1.0f;
        Release();
    }
}

void PickupItem::Release() {
    if (ItemPool* pool = pool_.Get())
        pool->Give(gameObject());
    else
        scene().Destroy(&gameObject());
}

void PickupItem::ResetForPool() {
    _target.Reset();
    _isAttracted = false;
    flightElapsed_ = -1.0f;
    collectedStep_ = shrinking_ = false;
    yAngle_ = 0.0f;
    transform().SetLocalScale(glm::vec3(1.0f));
    if (Trail) {
        if (auto* t = Trail->GetComponent<TrailRenderer>()) {
            // Old trail points would otherwise show when the item is reused elsewhere; emitting is
            // switched back on because collection turned it off.
            t->Clear();
            t->emitting = true;
        }
        Trail->SetActive(false);
    }
}

void PickupItem::OnTriggerEnter2D(Collider2D& other) {
    if (_isAttracted) return;
    PlayerController* rider = PlayerRiderOf(other);
    if (!rider) return;
    // Set before the flight starts, so further contacts cannot restart it.
    _isAttracted = true;
    _target = rider;
    AttractToPlayer();
}

void PickupItem::AttractToPlayer() {
    CharacterController* rider = _target.Get();
    if (!rider || rider->IsDead()) return;
    if (Trail) {
        Trail->SetActive(true);
        if (auto* t = Trail->GetComponent<TrailRenderer>()) t->emitting = true;
    }
    start_ = transform().Position();
    flightElapsed_ = 0.0f;
    collectedStep_ = shrinking_ = false;
}

void PickupItem::StopTrail() {
    if (Trail)
        if (auto* t = Trail->GetComponent<TrailRenderer>()) t->emitting = false;
}

void PickupItem::OnCollected(CharacterController& rider) {
    SceneItemHooks().Haptic("ImpactLight");
    ApplyEffect(rider);
    StopTrail();
    StartShrink();
    rider.SpawnKeyFX();
    SceneItemHooks().PlaySound("GetKey", 0.5f, 1.0f);
}

}  // namespace vorlin
