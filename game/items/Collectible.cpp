/*
 * Runs a pooled pick-up through idle spinning, a timed collection and its return to the inactive
 * state. A touch by a living rider starts the Attractor and sets collectElapsed_ to 0; Update then
 * advances that clock, fires the effects once, shrinks the object and finally calls Finish, which
 * deactivates it. OnEnable restores the state for the next use. Sound pitch and haptic timing are
 * static, so quick pick-ups of different objects build on each other.
 */
#include "game/items/Collectible.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProperty.h"
#include "engine/render/TrailRenderer.h"
#include "engine/tween/Ease.h"
#include "game/character/CharacterController.h"
#include "game/character/PlayerController.h"
#include "game/core/FrameLoop.h"
#include "game/core/GameController.h"
#include "game/core/GameHooks.h"
#include "game/core/ItemSpawning.h"
#include "game/core/PowerUps.h"
#include "game/items/Attractor.h"
#include "game/items/CollectibleArt.h"
#include "game/items/IceCube.h"
#include "game/items/ItemHooks.h"
#include "game/items/RiderContact.h"
#include "game/items/Spin.h"

namespace vorlin {
namespace {

constexpr float kBonusScale = 1.7f;
constexpr float kMagnetFactor = 3.0f;

bool LevelEndReached() {
    return FrameLoop::Instance && FrameLoop::Instance->EndReached;
}

}  // namespace

// The stored times are compared with the game clock. Were that clock to start again from 0, old
// values would give negative gaps, which hold the pitch still and block coin haptics until the
// clock caught up.
void Collectible::ResetSharedState() {
    _lastCollect = 0.0;
    _lastCollectHaptic = 0.0;
    _collectPitch = 0.8f;
}

void Collectible::Start() {
    // A random starting angle keeps neighbouring pick-ups from turning in step.
    yAngle_ = Random::value() * 360.0f;
    if (Root) Root->SetLocalRotation(TurnAboutY(yAngle_));
    if (Trail) Trail->SetActive(false);
    Convert(IsCoin, IsBonus);
    // Must follow Convert, which sets the radius without the magnet factor.
    SetRadius(PowerUps::InMagnet());
}

void Collectible::OnEnable() {
    // A recycled pick-up starts clean: full size, no trail, not flying.
    collectElapsed_ = -1.0f;
    effectsDone_ = shrinking_ = false;
    transform().SetLocalScale(glm::vec3(1.0f));
    if (Trail) Trail->SetActive(false);
    if (Trigger) Trigger->SetEnabled(true);
    if (!IsCoin) ApplyColor();
    magnetSubscription_ =
        PowerUps::MagnetEventTri.Subscribe(*this, [this](bool magnet) { SetRadius(magnet); });
    // The subscription reports changes only from now on, so a magnet that is already running has
    // to be read here.
    SetRadius(PowerUps::InMagnet());
}

void Collectible::OnDisable() {
    if (magnetSubscription_) PowerUps::MagnetEventTri.Unsubscribe(magnetSubscription_);
    magnetSubscription_ = 0;
}

void Collectible::Update() {
    yAngle_ += RotSpeed * Time::deltaTime();
    if (yAngle_ >= 360.0f) yAngle_ -= 360.0f;
    if (Root) Root->SetLocalRotation(TurnAboutY(yAngle_));
    if (collectElapsed_ < 0.0f) return;

    collectElapsed_ += Time::deltaTime();
    if (!effectsDone_ && collectElapsed_ >= effectDelay_) {
        // Set before the rider is checked, so the effects get one chance only. If the rider has
        // died or the level has ended by then, there is no sound or shrinking, but Finish still
        // runs on time.
        effectsDone_ = true;
        CharacterController* rider = _target.Get();
        if (rider && !rider->IsDead() && !LevelEndReached()) CollectEffects(*rider);
    }
    if (shrinking_) {
        const float t = (collectElapsed_ - effectDelay_) / shrinkDuration_;
        // Eases the scale from 1 down to 0.01 over shrinkDuration_.
        const float s = 1.0f + (0.01f - 1.0f) * EaseValue(kDefaultEase, t);
        transform().SetLocalScale(glm::vec3(s));
    }
    if (collectElapsed_ >= flightDuration_) Finish();
}

void Collectible::OnTriggerEnter2D(Collider2D& other) {
    // The second test ignores another touch during the flight, which would restart the timeline.
    if (!enabled() || IsBeingCollected()) return;
    PlayerController* rider = PlayerRiderOf(other);
    if (!rider) return;
    _target = rider;
    // A dead rider leaves the pick-up idle, with its trigger still on.
    if (rider->IsDead()) return;

    if (Trail) {
        Trail->SetActive(true);
        if (!trail_) trail_ = Trail->GetComponent<TrailRenderer>();
        if (trail_) trail_->emitting = true;
    }
    Transform* target = &rider->transform();
    // Cubes fly to the bucket's marker when there is one, otherwise to the rider like coins.
    if (!IsCoin && rider->IceBucket)
        if (auto* bucket = rider->IceBucket->GetComponent<IceCube>(); bucket && bucket->MaxIceCubePos)
            target = bucket->MaxIceCubePos;
    // Times count from the touch. A coin fires its effects at 0.1 s, is shrunk by 0.2 s and gone
    // at 0.4 s; a cube does so at 0.3 s, 0.5 s and 1 s.
    flightDuration_ = IsCoin ? 0.4f : 1.0f;
    effectDelay_ = IsCoin ? 0.1f : 0.3f;
    shrinkDuration_ = IsCoin ? 0.1f : 0.2f;
    if (Attractor) {
        Attractor->StartPos = transform().Position();
        Attractor->SetTarget(target);
        Attractor->YOffset = IsCoin ? 1.0f : 0.0f;
        // The flight takes a third of the time before the pick-up is gone.
        Attractor->Init(flightDuration_ / 3.0f);
        Attractor->SetEnabled(true);
    }
    collectElapsed_ = 0.0f;
    effectsDone_ = shrinking_ = false;
    // A pick-up on its way to the rider is past touching anything; its trigger would only follow
    // the flight and shrink through the physics world until it is gone.
    if (Trigger) Trigger->SetEnabled(false);
}

void Collectible::CollectEffects(CharacterController& rider) {
    const double now = Time::time();
    // The pitch climbs while pick-ups follow each other: 0.3 s apart they play at 0.8, 0.9, 1.0
    // and so on up to 2.0. A gap above 0.6 s starts over at 0.8, and one of 0.1 s or less keeps
    // the pitch, so a cluster does not race to the top.
    if (now - _lastCollect > 0.6)
        _collectPitch = 0.8f;
    else if (now - _lastCollect > 0.1)
        _collectPitch = std::min(2.0f, _collectPitch + 0.1f);
    _lastCollect = now;
    SceneItemHooks().PlaySoundOnce("Collect", 0.2f, _collectPitch, 0.1f);

    ItemSpawning* tallies = ItemSpawning::Instance;
    if (IsCoin) {
        const float interval = tallies ? tallies->CollectHapticTimer : 0.2f;
        // Coins can arrive in dense rows, so their haptics are spaced out; the coin itself is
        // counted either way.
        if (now - _lastCollectHaptic > interval) {
            SceneItemHooks().Haptic("ImpactLight");
            _lastCollectHaptic = now;
        }
        if (tallies) ++tallies->CoinsCollected;
        rider.SpawnCoinFX();
        SceneItemHooks().BonusCoinCollected(tallies ? tallies->CoinsCollected : 0);
    } else {
        SceneItemHooks().Haptic("ImpactLight");
        if (rider.IceBucket)
            if (auto* bucket = rider.IceBucket->GetComponent<IceCube>()) bucket->IncreaseCapacity(IsBonus);
    }
    if (trail_) trail_->emitting = false;
    shrinking_ = true;
}

void Collectible::Finish() {
    collectElapsed_ = -1.0f;
    if (Attractor) Attractor->Reset();
    transform().SetLocalScale(glm::vec3(1.0f));
    // Cubes are counted here at the end of the flight, whereas coins were counted in
    // CollectEffects.
    if (!IsCoin) {
        if (ItemSpawning* tallies = ItemSpawning::Instance) tallies->IncrementNumBlockCollected();
        ControllerHooks().IncrementDailyMissions(ItemHooks::DailyGoalCollectXIceCubes, 1);
    }
    // Comes last, after the timeline, flight and scale have been put back.
    gameObject().SetActive(false);
}

void Collectible::Convert(bool toCoin, bool isBonus) {
    IsCoin = toCoin;
    IsBonus = isBonus;
    if (CoinRoot) CoinRoot->SetActive(toCoin);
    if (CubeRoot) CubeRoot->SetActive(!toCoin);
    if (Trigger) Trigger->SetRadius(toCoin ? CoinMagnetRadius : BaseMagnetRadius);
    // The bonus size goes on Root because the shrink drives the scale of the object itself, and
    // OnEnable and Finish set that to 1.
    if (Root) Root->SetLocalScale(glm::vec3(!toCoin && isBonus ? kBonusScale : 1.0f));
    if (!trail_ && Trail) trail_ = Trail->GetComponent<TrailRenderer>();
    if (trail_) {
        trail_->startColor = PickupTrailColor(toCoin);
        trail_->endColor = trail_->startColor.WithAlpha(0.0f);
    }
    SetColor(SceneItemHooks().CollectibleColor(Random::value()));
}

void Collectible::SetRadius(bool magnet) {
    if (Trigger)
        Trigger->SetRadius((IsCoin ? CoinMagnetRadius : BaseMagnetRadius) * (magnet ? kMagnetFactor : 1.0f));
}

float Collectible::CurrentRadius() const {
    return Trigger ? Trigger->radius() : 0.0f;
}

void Collectible::SetColor(const Color& color) {
    _cubeColor = color;
    ApplyColor();
}

// The property block colours this one renderer and leaves the material shared by the cubes
// unchanged.
void Collectible::ApplyColor() {
    if (!CubeRenderer) return;
    static const int colorId = PropertyToID("_Color");
    block_.SetColor(colorId, _cubeColor);
    CubeRenderer->SetPropertyBlock(block_);
}

}  // namespace vorlin
