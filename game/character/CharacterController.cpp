/*
 * Moves the rider and keeps its animation, sounds and effects in step with its state. Update picks
 * a forward speed from _currentState, steps along the floor, probes for blocking ramps, then
 * applies gravity and settles the height against ceiling and floor. Those steps share
 * _previousHorizontalSpeed, _velocity.y, _floorNormal and the two stuck flags, so their order
 * matters. State changes go through SetState, which swaps the animations and sounds. LateUpdate
 * then handles pointing, the laser and the finish check, while the jump, death and boost calls
 * start tweens that run on between frames.
 */
#include "game/character/CharacterController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/camera/CameraRig.h"
#include "game/character/Animator.h"
#include "game/character/CharacterAnimController.h"
#include "game/character/RiderHooks.h"
#include "game/core/FrameLoop.h"
#include "game/core/GameController.h"
#include "game/core/GameHooks.h"
#include "game/services/TrackingManager.h"
#include "game/world/Chunk.h"

namespace vorlin {

namespace {

// Body and arms play on separate animator layers, so the arms can dig while the legs keep walking.
constexpr int kBodyLayer = 1;
constexpr int kArmsLayer = 2;

GameController* Controller() {
    return GameController::Instance;
}
// False when there is no controller, so a rider built alone stays still. The other helpers here
// handle a missing instance in the same way.
bool LevelPlaying() {
    return Controller() && Controller()->IsLevelPlaying;
}
bool DrawFinished() {
    return Controller() && Controller()->_isDrawFinish;
}
bool EndReached() {
    return FrameLoop::Instance && FrameLoop::Instance->EndReached;
}
float PlayerScale() {
    return Controller() ? Controller()->PlayerScale : 1.0f;
}

// Without the hook, the ramp's angle comes from its own z rotation, folded into -180..180 so that
// 350 reads as -10, and the other facts keep their defaults. The hook may return an empty result,
// so callers must test it.
std::optional<RampFacts> RampOf(const RiderHooks& hooks, GameObject& object) {
    if (hooks.GetRamp.Filled()) return hooks.GetRamp(object);
    RampFacts f;
    f.Angle = object.transform().EulerAngles().z;
    if (f.Angle > 180.0f) f.Angle -= 360.0f;
    return f;
}

// The fallback destroys just this one object, and skips it if its destruction has already begun.
void ExplodeRamp(const RiderHooks& hooks, GameObject& object) {
    if (hooks.ChainExplode.Filled()) {
        hooks.ChainExplode(object);
    } else if (!object.IsDestroying()) {
        object.scene().Destroy(&object);
    }
}

// Gives the shortest signed turn in degrees. From 350 to 10 the raw difference is -340, which
// becomes +20, so the rider turns forward through zero and not back around the circle.
float DeltaAngle(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}

}  // namespace

CharacterController::CharacterController() = default;
CharacterController::~CharacterController() = default;

glm::vec3 CharacterController::Up() const {
    return transform().Up();
}

void CharacterController::Awake() {
    // More chunks than the longest level has columns: entering one adds to the list, never grows it.
    LastChunks.reserve(256);
    // The bucket's parent must be remembered now, because recovering moves the bucket under the
    // rider and SetState needs the old parent to put it back.
    if (!IceBucketRoot && IceBucket) IceBucketRoot = IceBucket->transform().Parent();
    _currentFX_Laser = FXLaserBasic;
    _currentFX_Slide = FXSlideBasic;
    if (Anim) {
        // Animation events drive state from here. "Run" is what takes the rider out of Recovering
        // once the roll has played, through AnimController when there is one.
        Anim->OnAnimationEvent = [this](std::string_view function) {
            if (function == "Run") {
                if (AnimController)
                    AnimController->Run();
                else
                    Run();
            } else if (function == "SpawnFX_Dig" && AnimController) {
                AnimController->SpawnFX_Dig();
            }
        };
    }
}

void CharacterController::OnDestroy() {
    // These tweens hold callbacks that use this object or its parts, and not all of them are
    // linked to it, so they must end before it goes. A new Tween member belongs in this list.
    for (Tween* t : {&wingTweenL_, &wingTweenR_, &jumpTween_, &jumpRotateTween_, &flipRotateTween_,
                     &backflipTween_, &trailTween_, &beltTween_, &musicTimer_, &trailDelay_, &backflipDelay_})
        t->Kill();
}

// ---------------------------------------------------------------- operations

void CharacterController::Init(bool isSkin) {
    // Forced, because the rider may already be Idle and SetState would then return without
    // resetting animation and speed.
    SetState(CharacterState::Idle, true);
    ToggleBoostVisuals(false);
    _isSkin = isSkin;
    // A skin keeps its line, flags and scale as they are, and Update and LateUpdateRider return
    // early for it.
    if (!isSkin) {
        if (Line) Line->gameObject().SetActive(false);
        _isDead = false;
        InAnim = false;
        SetScale();
    }
    finalFlyTime = 0.0f;
}

void CharacterController::Run() {
    SetState(CharacterState::Walking);
}

void CharacterController::OnEnteredChunk(Chunk* chunk) {
    ++ChunkIndex;
    LastChunks.emplace_back(chunk);
}

void CharacterController::SetScale() {
    const float s = PlayerScale();
    transform().SetLocalScale(glm::vec3(s));
    // Line widths are set apart from the transform's scale, so they are scaled by hand: a scale of
    // 2 gives a width of 0.6.
    if (Line) Line->widthMultiplier = s * 0.3f;
    for (TrailRenderer* t : BeltLines)
        if (t) t->widthMultiplier = s * 0.3f;
}

// Asking for the current state does nothing unless forced, so the per-frame code can call this
// freely without restarting animations or sounds. The exit work for the old state runs first, then
// the entry work for the new one.
void CharacterController::SetState(CharacterState newState, bool force, bool isFinal) {
    const CharacterState old = _currentState;
    if (newState == old && !force) return;
    // A hop goes Recovering, Falling, then Recovering again on landing. The bucket stays on the
    // rider through that middle step and returns to its own parent on any other exit.
    const bool fallAfterRecover = old == CharacterState::Recovering && newState == CharacterState::Falling;

    if (old == CharacterState::Sliding && newState != CharacterState::Sliding) {
        hooks.FadeSource(RiderSource::Slide, 0.0f, 0.2f);
    } else if (newState == CharacterState::Sliding) {
        hooks.FadeSource(RiderSource::Slide, 0.1f, 1.5f);
    }
    if (old == CharacterState::Recovering && !fallAfterRecover && IceBucket && IceBucketRoot) {
        IceBucket->transform().SetParent(IceBucketRoot, true);
        hooks.ResetIceBucketPos(*IceBucket);
    }
    if (old == CharacterState::Walking) hooks.StopSource(RiderSource::Walk);

    _currentState = newState;
    switch (newState) {
        case CharacterState::Idle:
            if (Anim) Anim->Play("Idle", kBodyLayer);
            _previousHorizontalSpeed = 0.0f;
            SetDiggingAnimation(false);
            if (Anim) Anim->Play("Idle", kArmsLayer);
            break;
        case CharacterState::Walking:
            if (Anim) Anim->CrossFade("Running", 0.2f, kBodyLayer);
            if (!EndReached()) hooks.RestartSource(RiderSource::Walk, 0.25f);
            // Starts on the same layer straight after "Running", so the final run replaces it.
            if (isFinal && Anim) {
                Anim->SetFloat("FinalRunSpeed", 2.0f);
                Anim->CrossFade("FinalRun", 0.2f, kBodyLayer);
            }
            _previousHorizontalSpeed = RunningSpeed;
            SetDiggingAnimation(false);
            if (Anim) Anim->Play("Idle", kArmsLayer);
            break;
        case CharacterState::Digging:
            _previousHorizontalSpeed = DiggingSpeed;
            SetDiggingAnimation(true);
            break;
        // The horizontal speed is left alone here and in UpdateLocomotion, so the rider carries
        // the speed it had into the air.
        case CharacterState::Falling:
            if (Anim) Anim->CrossFade("Falling", 0.35f, kBodyLayer);
            FlapWings();
            SetDiggingAnimation(false);
            if (Anim) Anim->Play("Idle", kArmsLayer);
            break;
        case CharacterState::Sliding:
            if (Anim) Anim->Play("Sliding", kBodyLayer);
            // Entering a slide raises the speed but does not lower it: walking at 5 becomes 7,
            // while a doubled final run at 10 stays at 10.
            _previousHorizontalSpeed = std::max(SlidingSpeed, _previousHorizontalSpeed);
            SetDiggingAnimation(false);
            if (Anim) Anim->Play("Idle", kArmsLayer);
            break;
        case CharacterState::Recovering:
            hooks.PlaySound("Fall", 0.25f, 1.0f);
            if (IceBucket) IceBucket->transform().SetParent(&transform(), true);
            if (Anim) Anim->Play("Roll", kBodyLayer, 0.3f);
            SetDiggingAnimation(false);
            if (Anim) Anim->Play("Idle", kArmsLayer);
            break;
    }
    // Falling is the one state that flaps, so any other entry stops the endless wing tweens.
    if (newState != CharacterState::Falling) RestWings();
}

void CharacterController::SetDiggingAnimation(bool on) {
    // Acts only on a change, so the dig animations are not restarted by repeated calls. Switching
    // off resets just the arms; the body animation is left to the state being entered.
    if (on == digging_) return;
    digging_ = on;
    if (AnimController) AnimController->ToggleIceAxes(on);
    if (!Anim) return;
    if (on) {
        Anim->Play("Dig", kArmsLayer);
        Anim->Play("Walking", kBodyLayer);
    } else {
        Anim->Play("Idle", kArmsLayer);
    }
}

void CharacterController::FlapWings() {
    if (!UseWings || !WingL || !WingR) return;
    // The old tweens loop for ever, so they must be killed before new ones start or two would turn
    // the same wing.
    wingTweenL_.Kill();
    wingTweenR_.Kill();
    WingL->SetLocalEulerAngles({0, -25, 0});
    WingR->SetLocalEulerAngles({0, 25, 0});
    // Time for one sweep from -25 to 25 degrees: a FlapSpeed of 5 gives 0.2 seconds. The lower
    // bound of 0.01 avoids dividing by zero.
    const float swing = 1.0f / std::max(0.01f, FlapSpeed);
    wingTweenL_ = Tweens::LocalRotate(*WingL, {0, 25, 0}, swing).SetLoops(-1, LoopType::Yoyo);
    wingTweenR_ = Tweens::LocalRotate(*WingR, {0, -25, 0}, swing).SetLoops(-1, LoopType::Yoyo);
}

void CharacterController::RestWings() {
    if (!UseWings) return;
    wingTweenL_.Kill();
    wingTweenR_.Kill();
    if (WingL) WingL->SetLocalEulerAngles({0, 0, 0});
    if (WingR) WingR->SetLocalEulerAngles({0, 0, 0});
}

// ---------------------------------------------------------------- per frame

void CharacterController::Update() {
    if (_isSkin) return;
    // Runs ahead of the playing and dead checks, so the speed lines can still be stopped after the
    // level ends or the rider dies.
    UpdateSpeedEffect();
    if (InAnim) RefreshSprinklesBelow();
    if (!LevelPlaying() || _isDead) return;
    // Past the end line the rider waits in place until the drawing is finished.
    if (EndReached() && !DrawFinished()) return;
    // The order matters. An expired dig becomes walking before a speed is chosen, locomotion sets
    // _stuckInFront before the ramp check reads it, and grounding corrects the height before the
    // last two steps use _grounded and the position.
    UpdateDiggingTimer();
    UpdateLocomotion();
    UpdateBlockingRamp();
    UpdateGrounded();
    UpdateFinalFlight();
    CheckOutOfWorld();
}

void CharacterController::CheckOutOfWorld() {
    // Nothing stands below floor 0: a rider that has fallen that far before the end line can never
    // come back, so the run is lost (it must not ride on to the end line and win).
    GameController* gc = GameController::Instance;
    if (!gc || !gc->IsLevelPlaying || gc->PlayerCrossTheLine || gc->IsTutoLevel()) return;
    if (transform().Position().y >= OutOfWorldY) return;
    Log::Info("The rider fell out of the world at x = {:.1f}", transform().Position().x);
    TrackingManager::LogAppEvent("playerDied", std::nullopt, {{"Reason", std::string("OutOfWorld")}});
    // Die sets _isDead, which makes Update return early from the next frame on, so the loss is
    // reported once and not on each frame spent below the limit.
    Die();
    gc->LevelFailed();
}

void CharacterController::UpdateSpeedEffect() {
    CameraRig* rig = CameraRig::Instance();
    if (!rig || !rig->SpeedFX) return;
    ParticleSystem& fx = *rig->SpeedFX;
    const float speed = _previousHorizontalSpeed;
    if (LevelPlaying() && speed > 0.0f && !EndReached()) {
        if (!fx.isPlaying()) fx.Play();
        // The rate grows with the square of the speed: 5 gives 2 particles a second and 10 gives
        // 8. A boost uses a flat 25.
        fx.emission.rateOverTime = isOnBoost ? 25.0f : 0.08f * speed * speed;
    } else if (fx.isPlaying()) {
        fx.Stop();
    }
}

// Casts down from 0.7 above the feet against floors and ramps together, so a floor lying over a
// ramp hides it and nothing is refreshed.
void CharacterController::RefreshSprinklesBelow() {
    const glm::vec3 up = Up();
    const glm::vec3 c = transform().Position() + 0.7f * up;
    RiderHit hit;
    if (RiderQueries::CircleCast(c, 0.25f, -glm::vec2(up), 100.0f, RiderQueries::kFloorAndRamp, Band(),
                                 hit) &&
        hit.onRampLayer && hit.object)
        hooks.RefreshSprinkles(*hit.object, 3.0f);
}

void CharacterController::UpdateDiggingTimer() {
    // Digging lasts until DiggingPlatformDuration after the last broken ramp: one broken at 10.0
    // keeps it until 10.5, and each further ramp restarts the wait. A slide is not interrupted
    // here.
    if (float(Time::time()) < _lastPlateformDestroyedTime + DiggingPlatformDuration) {
        if (_currentState != CharacterState::Sliding) SetState(CharacterState::Digging);
    } else if (_currentState == CharacterState::Digging) {
        SetState(CharacterState::Walking);
    }
}

void CharacterController::UpdateFinalFlight() {
    GameController* gc = Controller();
    if (!gc || !gc->_isDrawFinish || _grounded) return;
    // Adds up airborne time once the drawing is finished. Landing pauses the count without
    // clearing it.
    finalFlyTime += Time::deltaTime();
    if (finalFlyTime > 1.0f) {
        // Clearing the flag closes the guard above, so the end is announced once.
        gc->_isDrawFinish = false;
        finalFlyTime = 0.0f;
        hooks.PlayerAtTheEnd();
        gc->ClearRamps();
    }
}

void CharacterController::UpdateLocomotion() {
    if (!LevelPlaying() || hooks.IsTutoZoneActive()) return;
    const float dt = Time::deltaTime();
    const glm::vec3 up = Up();
    glm::vec3 pos = transform().Position();

    RiderHit hit;
    // Looks half a unit ahead for a floor edge at body height. Ramps are left out because
    // UpdateBlockingRamp deals with them.
    if (RiderQueries::BoxCast(glm::vec2(pos + up), {1.0f, 0.5f}, {1.0f, 0.0f}, 0.5f, RiderQueries::kFloor,
                              Band(), hit)) {
        _stuckInFront = true;
        // The ledge is given as 1 above the feet, which clears Vault's 0.8 limit, so only the
        // one-second wait can refuse this hop.
        if (_currentState == CharacterState::Walking || _currentState == CharacterState::Sliding)
            Vault(pos.y + 1.0f);
        // No forward step while blocked, but the stored speed is kept, and UpdateGrounded still
        // lifts the rider until the way is clear.
        return;
    }
    _stuckInFront = false;

    const bool finalStroke = DrawFinished();
    float speed = _previousHorizontalSpeed;
    switch (_currentState) {
        case CharacterState::Idle:
            speed = 0.0f;
            break;
        case CharacterState::Walking:
        case CharacterState::Recovering:
            speed = RunningSpeed * (finalStroke ? 2.0f : 1.0f);
            break;
        case CharacterState::Digging:
            speed = DiggingSpeed * (finalStroke ? 2.0f : 1.0f);
            break;
        case CharacterState::Sliding:
            // A slide gains 3 units of speed per second, up to 35 with the default SlidingSpeed of
            // 7, or 105 during the final stroke.
            speed = std::min(speed + 3.0f * dt, SlidingSpeed * (finalStroke ? 15.0f : 5.0f));
            break;
        case CharacterState::Falling:
            break;
    }
    _previousHorizontalSpeed = speed;

    glm::vec3 dir(1.0f, 0.0f, 0.0f);
    // Heads halfway between straight right and the floor's tangent, so a 30 degree slope gives a
    // 15 degree heading and UpdateGrounded settles the remaining height. Under a ceiling the rider
    // goes straight right, so the slope does not press it upwards.
    if (!_stuckToCeilling) {
        const glm::vec3 tangent(_floorNormal.y, -_floorNormal.x, 0.0f);
        const glm::vec3 half = glm::vec3(1, 0, 0) + tangent;
        const float len = glm::length(half);
        // The sum is zero when the tangent points straight left, and dividing by its length would
        // then give an invalid position.
        dir = len > 1e-5f ? half / len : glm::vec3(1, 0, 0);
    }
    // The extra factor makes up for horizontal speed lost to the tilt. At a 15 degree heading it
    // is about 1.067, which leaves the horizontal part at about 1.03 of speed.
    pos += dir * (1.0f + dir.y * dir.y) * speed * dt;
    transform().SetPosition(pos);
}

// Hops over a ledge more than 0.8 above the feet, at most once a second. A refused hop changes
// nothing. The upward push is limited to 10 by the clamp in UpdateGrounded.
void CharacterController::Vault(float ledgeY) {
    const float now = float(Time::time());
    if (now - _lastVaultTime <= 1.0f) return;
    if (ledgeY - transform().Position().y <= 0.8f) return;
    _velocity.y += 10.0f;
    _lastVaultTime = now;
    SetState(CharacterState::Recovering);
}

void CharacterController::UpdateBlockingRamp() {
    const float dt = Time::deltaTime();
    const glm::vec3 probe = transform().Position() + Up();
    const bool stuck = _stuckInFront || _stuckToCeilling;

    RiderHit hit;
    // The probe is taller while the rider is stuck, so it also finds ramps above or below its
    // usual reach.
    if (RiderQueries::BoxCast(glm::vec2(probe), {1.0f, stuck ? 2.5f : 1.5f}, {1.0f, 0.0f}, 1.0f,
                              RiderQueries::kRamp, Band(), hit) &&
        hit.object) {
        if (std::optional<RampFacts> ramp = RampOf(hooks, *hit.object)) {
            // Only the end piece of a chain of ramps can be hopped onto: the one with no previous
            // piece, or with no next piece when the chain runs backward. Middle pieces do not
            // trigger a hop.
            const bool startsAhead = ramp->IsGoingBackward ? !ramp->HasNextRamp : !ramp->HasPreviousRamp;
            if (std::fabs(ramp->Angle) < 20.0f && startsAhead) Vault(hit.point.y);
        }
    }

    // The breaking box grows by 2 units a second while the rider is stuck, reaching 0.5 after a
    // quarter of a second, and drops to zero as soon as it is free. A brief touch therefore breaks
    // little.
    _destructionRadius = stuck ? _destructionRadius + 2.0f * dt : 0.0f;
    if (_destructionRadius <= 0.0f) return;
    GameObject* found[16];
    const int n = RiderQueries::OverlapBox(glm::vec2(probe), glm::vec2(_destructionRadius),
                                           RiderQueries::kRamp, Band(), found);
    if (n <= 0) return;
    // Played once for the whole group, before the loop, however many ramps break.
    hooks.PlaySoundOnce("IceBreak", 0.2f, Random::Range(0.7f, 0.9f), 0.5f);
    for (int i = 0; i < n; ++i) {
        if (!found[i]) continue;
        ExplodeRamp(hooks, *found[i]);
        // This time stamp is what makes UpdateDiggingTimer hold the Digging state over the next
        // frames.
        _lastPlateformDestroyedTime = float(Time::time());
        SetState(CharacterState::Digging);
    }
}

void CharacterController::UpdateGrounded() {
    const float dt = Time::deltaTime();
    const glm::vec3 up = Up();
    glm::vec3 pos = transform().Position();
    // Taken before gravity moves pos, so the casts still start above the floor when this frame's
    // fall carries pos through it.
    const glm::vec3 c = pos + 0.7f * up;
    constexpr float radius = 0.25f;

    // The limit of 10 either way also caps the pushes added by Vault and by leaving a slope.
    _velocity.y = std::clamp(_velocity.y + RiderQueries::GravityY() * Mass * dt, -10.0f, 10.0f);
    pos.y += _velocity.y * dt;

    const bool wasGrounded = _grounded;
    _grounded = false;

    RiderHit hit;
    // Halfway between the rider's own up and the world's, so a tilted rider still looks mostly
    // overhead.
    const glm::vec3 ceilingDir = glm::normalize(up + glm::vec3(0, 1, 0));
    // Only a surface facing down is a ceiling: a wall the rider is pressed against also touches the
    // cast at its start, and taking it for a ceiling pushed the rider down through the floor.
    if (!RiderQueries::CircleCast(c, radius, glm::vec2(ceilingDir), 10.0f, RiderQueries::kFloor, Band(),
                                  hit) ||
        glm::dot(hit.normal, glm::vec2(ceilingDir)) > -0.5f) {
        _stuckToCeilling = false;
    } else {
        const float ceilingY = hit.fraction * 10.0f + c.y + radius;
        // The gap between the two tests keeps the flag from flickering. At scale 1, h is 1.5: the
        // flag is set with less than 1.5 of headroom, cleared above 2.25, and keeps its last value
        // in between.
        const float h = PlayerScale() + 0.5f;
        if (pos.y + h > ceilingY) {
            pos.y = ceilingY - h;
            _stuckToCeilling = true;
        } else if (pos.y < ceilingY - 1.5f * h) {
            _stuckToCeilling = false;
        }
    }

    // With no ground within reach these defaults stand: far above the floor, level, and not on a
    // ramp.
    float distance = 100.0f;
    targetAngle_ = 0.0f;
    onRamp_ = false;
    if (!RiderQueries::CircleCast(c, radius, -glm::vec2(up), 100.0f, RiderQueries::kFloorAndRamp, Band(),
                                  hit)) {
        _floorNormal = glm::vec3(0, 1, 0);
    } else {
        distance = hit.fraction * 100.0f;
        _floorNormal = glm::vec3(hit.normal, 0.0f);
        if (hit.onRampLayer && hit.object) {
            const std::optional<RampFacts> ramp = RampOf(hooks, *hit.object);
            targetAngle_ = ramp ? ramp->Angle : 0.0f;
            hooks.RefreshSprinkles(*hit.object, 1.0f);
            IsOnBoostRamp = ramp && ramp->IsBoostRamp;
            onRamp_ = true;
        }
    }

    // Finds the ground point under the rider. On a flat floor with c 0.7 above it, the circle
    // travels 0.45 before touching, and 0.7 - 0.2 - 0.5 gives 0, the floor itself. The 0.5 is
    // twice the radius, so changing one means changing the other.
    const glm::vec3 foot = c - up * (distance - radius) - up * 0.5f;
    bool placed = false;
    if (glm::dot(up, pos - foot) < 0.0f) {
        // Under a ceiling the height set above wins, since lifting the rider to the floor point
        // would push it into the ceiling.
        if (!_stuckToCeilling) pos = foot;
        // Without this, gravity would build up while standing and the rider would drop at full
        // speed from the next edge.
        _velocity.y = 0.0f;
        _grounded = true;
        placed = true;
        // Only walking turns into sliding on a ramp, so a rider that is digging or recovering
        // finishes that first.
        if (_currentState == CharacterState::Walking && onRamp_) {
            SetState(CharacterState::Sliding);
            SetEffectPlaying(_currentFX_Slide, true);
        } else if (_currentState == CharacterState::Sliding && !onRamp_) {
            SetState(CharacterState::Walking);
        }
    }
    if (_currentState != CharacterState::Sliding) SetEffectPlaying(_currentFX_Slide, false);

    const float height = pos.y - foot.y;
    // With the default setting of 0.1 the fixed 0.5 decides, so small bumps do not start a fall.
    // The setting matters only when it is above 0.5.
    if (!placed && height >= 0.5f && height > _DistanceToBeginFalling) {
        SetState(CharacterState::Falling);
    } else if (placed && _currentState == CharacterState::Falling) {
        SetState(CharacterState::Recovering);
    }

    if (_grounded) {
        const float now = float(Time::time());
        if (now - _lastSteepinessUpdate >= 0.05f) {
            // Moves 30 percent of the way to the floor's slope, at most every 0.05 seconds. The
            // value is negative uphill: a normal x of -0.5 takes it from 0 to -0.15, then to
            // -0.255.
            GroundSteepiness += (_floorNormal.x - GroundSteepiness) * 0.3f;
            _lastSteepinessUpdate = now;
        }
        const bool lowered = Time::timeScale() < 0.5f;
        // Starts the fade only when slow motion begins or ends, since doing so on each frame would
        // keep restarting it.
        if (lowered != slideMixerLowered_) {
            slideMixerLowered_ = lowered;
            hooks.FadeMixerFloat("SlideFXVolume", lowered ? -10.0f : 0.0f, 0.25f);
        }
        hooks.SetSourcePitch(RiderSource::Slide,
                             (0.8f + std::fabs(GroundSteepiness) * 0.5f) * Time::timeScale());
    }

    if (wasGrounded && !_grounded) {
        // Leaving an uphill slope throws the rider upwards: a steepiness of -0.3 adds 7.5.
        // Downhill adds nothing.
        _velocity.y += std::max(0.0f, -25.0f * GroundSteepiness);
        const float volume = std::clamp(-GroundSteepiness, 0.0f, 1.0f) * 0.2f;
        // Rounding noise in a flat floor's normal must not play an inaudible jump.
        if (volume > 1e-3f) hooks.PlaySound("Jump", volume, 1.0f);
    } else if (!wasGrounded && !_grounded) {
        // Cleared from the second airborne frame on, after the launch above has used it, so an old
        // slope does not affect the next take-off.
        GroundSteepiness = 0.0f;
    }

    // Written once, after the ceiling and floor corrections, so nothing else sees the uncorrected
    // height.
    transform().SetPosition(pos);
    if (!EndReached()) RotateTowards(targetAngle_);
}

void CharacterController::RotateTowards(float targetAngle) {
    const float current = transform().EulerAngles().z;
    // Turns at most 100 degrees a second, which is 2 degrees in a 0.02 second frame, so the rider
    // eases into a new slope and does not snap to it.
    const float step = 100.0f * Time::deltaTime();
    const float delta = std::clamp(DeltaAngle(current, targetAngle), -step, step);
    transform().SetEulerAngles({0.0f, 0.0f, current + delta});
}

// ---------------------------------------------------------------- late update

void CharacterController::LateUpdate() {
    LateUpdateRider();
}

void CharacterController::LateUpdateRider() {
    if (_isSkin) return;
    hooks.SetSourcePitch(RiderSource::Walk, 0.6f * Time::timeScale());
    if (!LevelPlaying()) return;

    // Digging and recovering use the whole body, so pointing and the laser are off in those states
    // even while the player draws.
    const bool pointing = IsDrawingPlatform && (_currentState == CharacterState::Walking ||
                                                _currentState == CharacterState::Falling ||
                                                _currentState == CharacterState::Sliding);
    if (AnimController) AnimController->TogglePointing(pointing);
    ShowLaser(pointing && LaserFXEnabled);
    CheckColourColumn();
    // Extension point for derived riders, reached only for a non-skin rider while the level is
    // playing.
    AfterLateUpdate();
}

void CharacterController::ShowLaser(bool on) {
    SetLaserVisible(_currentFX_Laser, on);
    if (_currentFX_Laser && on) _currentFX_Laser->transform().SetPosition(CursorPos);
    if (!Line) return;
    if (Line->gameObject().activeSelf() != on) Line->gameObject().SetActive(on);
    if (on) {
        if (Line->positionCount() != 2) Line->SetPositionCount(2);
        Line->SetPosition(0, Hand ? Hand->Position() : transform().Position() + Up());
        Line->SetPosition(1, CursorPos);
    }
}

void CharacterController::CheckColourColumn() {
    // The staircase diagonal only matters once the rider is past the end line: earlier floors
    // far below the finish would otherwise read as "past the diagonal".
    if (colourColumnChecked_ || !EndReached()) return;
    const std::optional<glm::vec3> origin = hooks.FinishRampOrigin();
    if (!origin) return;
    const glm::vec3 d = transform().Position() - *origin;
    // The product equals d.y - d.x, so it turns negative once the rider drops below the diagonal:
    // an offset of (3, 4) gives 1 and waits, while (4, 3) gives -1 and goes on.
    if (glm::dot(d, glm::vec3(-1, 1, 0)) >= 0.0f) return;
    // Set before the rest, so the finish is handled once for this rider.
    colourColumnChecked_ = true;
    InAnim = false;
    _passedTheEnd = true;
    hooks.Haptic("ImpactHeavy");
    if (CameraRig* rig = CameraRig::Instance()) rig->Target.Reset();
    const float spacing = hooks.PanelSpacingX();
    // Counts whole panels from the ramp's origin: an offset of 7.5 with a spacing of 2 gives panel
    // 3. A spacing of zero or less falls back to panel 0.
    const int panel = spacing > 0.0f ? int(std::floor(d.x / spacing)) : 0;
    UnactiveJumpTrail();
    hooks.StopSound("FluteLoop");
    if (VisualRoot) VisualRoot->SetActive(false);
    hooks.EnteredScorePanel(panel, transform().Position());
}

// ---------------------------------------------------------------- effects

void CharacterController::SetEffectPlaying(ParticleSystem* fx, bool playing) {
    if (!fx) return;
    // Acts only on a change, so a call on each frame does not restart an effect that is already
    // playing.
    if (playing && !fx->isPlaying()) fx->Play();
    if (!playing && fx->isPlaying()) fx->Stop();
}

void CharacterController::SetLaserVisible(ParticleSystem* fx, bool visible) {
    if (!fx) return;
    if (fx->gameObject().activeSelf() != visible) fx->gameObject().SetActive(visible);
    SetEffectPlaying(fx, visible);
}

void CharacterController::ToggleBoostVisuals(bool boost) {
    if (Controller() && Controller()->IsBonusLevel) boost = false;
    isOnBoost = boost;
    // Must be read before the effects are swapped, so that a laser that was showing can be shown
    // again in its new look at the end.
    const bool pointing = _currentFX_Laser && _currentFX_Laser->gameObject().activeSelf();
    CameraRig* rig = CameraRig::Instance();
    // Stops an unfinished shrink, whose completion would otherwise hide a belt that has just been
    // shown again.
    beltTween_.Kill();
    if (boost) {
        hooks.PlaySound("Boost", 0.25f, 1.0f);
        if (hooks.BoostMusicEnabled()) {
            hooks.PlayBoostMusic(0.3f);
            _musicPlaying = true;
            hooks.StopPublisherAudio();
            ControllerHooks().PlayAmbience(false);
            // A second boost restarts the ten seconds, so the first timer cannot bring the normal
            // music back early.
            musicTimer_.Kill();
            musicTimer_ = Tweens::DelayedCall(10.0f, [this] {
                              _musicPlaying = false;
                              if (LevelPlaying()) {
                                  ControllerHooks().PlayAmbience(true);
                                  hooks.PlayMusic("bgm", 0.75f);
                              }
                          }).SetLink(*this);
        }
        // The basic effects are stopped before the current pointers move on, as later code reaches
        // effects through those pointers and would leave the old ones running.
        SetLaserVisible(FXLaserBasic, false);
        SetEffectPlaying(FXSlideBasic, false);
        _currentFX_Laser = FXLaserBoost;
        _currentFX_Slide = FXSlideBoost;
        if (Line && BoostLineMat) Line->SetSharedMaterial(BoostLineMat);
        SetEffectPlaying(FX_Fever, true);
        if (IceCubeBelt) {
            IceCubeBelt->SetActive(true);
            beltTween_ = Tweens::Scale(IceCubeBelt->transform(), 1.0f, 0.2f);
        }
        if (rig && rig->BoostFX) rig->BoostFX->Play();
    } else {
        SetLaserVisible(FXLaserBoost, false);
        SetEffectPlaying(FXSlideBoost, false);
        _currentFX_Laser = FXLaserBasic;
        _currentFX_Slide = FXSlideBasic;
        if (Line && BasicLineMat) Line->SetSharedMaterial(BasicLineMat);
        SetEffectPlaying(FX_Fever, false);
        if (IceCubeBelt) {
            GameObject* belt = IceCubeBelt;
            beltTween_ =
                Tweens::Scale(belt->transform(), 0.1f, 0.2f).OnComplete([belt] { belt->SetActive(false); });
        }
        if (rig && rig->BoostFX) rig->BoostFX->Stop();
    }
    if (pointing) SetLaserVisible(_currentFX_Laser, true);
}

void CharacterController::StopBoostMusic() {
    // Either sign of boost music is enough: our own flag or the hook's report. Killing the timer
    // keeps it from starting the normal music later.
    if (_musicPlaying || hooks.BoostMusicPlaying()) {
        if (hooks.BoostMusicPlaying()) hooks.FadeOutBoostMusic(1.0f);
        _musicPlaying = false;
        musicTimer_.Kill();
    }
    if (!_passedTheEnd && LevelPlaying()) ControllerHooks().PlayAmbience(true);
}

void CharacterController::SpawnKeyFX() {
    if (FX_CatchKey) FX_CatchKey->Play();
}

void CharacterController::SpawnCoinFX() {
    if (FX_CatchCoin) FX_CatchCoin->Play();
}

// ---------------------------------------------------------------- death, revive, the end

void CharacterController::Die(float /*value*/) {
    hooks.Haptic("ImpactMedium");
    hooks.StopSource(RiderSource::Walk);
    hooks.SetSourceVolume(RiderSource::Slide, 0.0f);
    hooks.PlaySound(fmt::format("{}{}", isFemale ? "DieWoman" : "DieMan", Random::Range(1, 3)), 0.5f,
                    Random::Range(0.9f, 1.1f));
    hooks.PlaySound("Crash", 0.1f, Random::Range(0.8f, 1.0f));
    _isDead = true;
    if (AnimController) AnimController->ActiveRagdoll(true);
    if (CameraRig* rig = CameraRig::Instance()) {
        rig->Target = Root ? &Root->gameObject() : &gameObject();
        rig->GoToState(CamState::Death, 1.0f);
    }
    // Hidden before ToggleBoostVisuals runs, since that call shows the laser again if it finds it
    // active.
    SetLaserVisible(_currentFX_Laser, false);
    SetEffectPlaying(_currentFX_Slide, false);
    if (Line) Line->gameObject().SetActive(false);
    if (IceBucket) hooks.ShatterAllIce(*IceBucket);
    ToggleBoostVisuals(false);
    StopBoostMusic();
}

void CharacterController::OnRevive() {
    SetState(CharacterState::Idle);
    if (IceBucket && Controller()) {
        // Tops the ice up to the starting amount: with 20 at the start and 12 left, 8 are added. A
        // rider holding more keeps it.
        const int missing = int(Controller()->StartCapacity()) - hooks.IceCapacity(*IceBucket);
        if (missing > 0) hooks.IncreaseIce(*IceBucket, missing);
    }
    // Without a belt to show, invincibility starts at once. Otherwise it starts when the belt has
    // finished growing, so its time is not spent on the animation.
    if (!IceCubeBelt) {
        hooks.StartInvincibility(hooks.ReviveInvincibleTime());
        return;
    }
    beltTween_.Kill();
    Tweens::Kill(&IceCubeBelt->transform());
    IceCubeBelt->transform().SetLocalScale(glm::vec3(0.1f));
    IceCubeBelt->SetActive(true);
    if (IceCubeBelt->transform().ChildCount() > 0)
        IceCubeBelt->transform().GetChild(0)->gameObject().SetActive(true);
    beltTween_ = Tweens::Scale(IceCubeBelt->transform(), 1.0f, 0.2f).OnComplete([this] {
        hooks.StartInvincibility(hooks.ReviveInvincibleTime());
    });
}

void CharacterController::CrossedTheLine() {
    _startAnimYpos = transform().Position().y;
    // The rider may cross while recovering, with the bucket still attached, so it is handed back
    // here too.
    if (IceBucket && IceBucketRoot) {
        IceBucket->transform().SetParent(IceBucketRoot, true);
        hooks.ResetIceBucketPos(*IceBucket);
    }
    hooks.PlaySound("EndCrossed", 0.15f, 1.2f);
    StopBoostMusic();
}

void CharacterController::Jump(float duration, const glm::vec3& endPos, float jumpForce) {
    if (Anim) Anim->CrossFade("FinalJump", 0.2f, kBodyLayer);
    hooks.PlaySound("Jump", 0.7f, 1.0f);
    hooks.PlaySound("FluteLoop", 1.0f, 0.3f);
    hooks.SetSoundPitch("FluteLoop", 0.3f);
    trailDelay_.Kill();
    trailDelay_ = Tweens::DelayedCall(0.25f, [this] {
                      // The ratio is read when the delay ends, not when the jump starts, so
                      // changes within that quarter second count.
                      if (Controller() && Controller()->JumpForceAdderRatio > 0.8f) ActiveJumpTrail();
                  }).SetLink(*this);
    SetEffectPlaying(_currentFX_Slide, false);
    jumpRotateTween_.Kill();
    jumpRotateTween_ =
        Tweens::Rotate(transform(), {0, 0, -200}, duration, RotateMode::LocalAxisAdd).SetEase(Ease::OutCubic);
    const float startY = transform().Position().y;
    // Peak height above the landing point, used to turn height into 0..1. Starting at 2 with a
    // force of 5 and landing at 0 gives 7, so at height 3.5 the pitch is about 1.5 and the volume
    // 0.45.
    const float top = startY + jumpForce - endPos.y;
    // Jump and FrontFlip share this tween, so starting either one ends the other and the two
    // cannot both move the rider.
    jumpTween_.Kill();
    jumpTween_ = Tweens::Jump(transform(), endPos, jumpForce, 1, duration)
                     .OnUpdate([this, endPos, top] {
                         const float t = top != 0.0f ? (transform().Position().y - endPos.y) / top : 0.0f;
                         hooks.SetSoundPitch("FluteLoop", 0.01f + (3.0f - 0.01f) * std::clamp(t, 0.0f, 1.0f));
                         hooks.SetSoundVolume("FluteLoop", 0.2f + (1.0f - std::clamp(t, 0.0f, 1.0f)) * 0.5f);
                     })
                     .OnComplete([this] { UnactiveJumpTrail(); });
}

void CharacterController::FrontFlip(float duration, const glm::vec3& endPos, float jumpForce) {
    SetEffectPlaying(_currentFX_Slide, false);
    flipRotateTween_.Kill();
    // Straightens the rider in the first third of the flight, so the flip clip plays from an
    // upright pose.
    flipRotateTween_ = Tweens::LocalRotate(transform(), {0, 0, 0}, duration * 0.33f);
    jumpTween_.Kill();
    jumpTween_ =
        Tweens::Jump(transform(), endPos, jumpForce, 1, duration).SetEase(Ease::Linear).OnComplete([this] {
            if (CameraRig* rig = CameraRig::Instance()) {
                rig->EndSpeedFXTween.Kill();
                if (rig->VerticalSpeedFX) rig->VerticalSpeedFX->Stop();
            }
            hooks.Haptic("ImpactHeavy");
            SetEffectPlaying(_currentFX_Slide, false);
        });
    float c = 0.7f;
    if (Anim)
        if (std::optional<float> len = Anim->ClipLength("Backflip")) c = *len * 0.7f;
    // Fits 70 percent of the clip into the flight: a 1 second clip over 0.5 seconds plays at 1.4.
    // If the clip's length is unknown, 0.7 seconds is assumed, and a zero duration gives normal
    // speed.
    const float mult = duration > 0.0f ? c / duration : 1.0f;
    if (Anim) {
        Anim->Play("Backflip", kBodyLayer, 0.0f);
        Anim->SetFloat("BackflipMult", mult);
    }
    backflipDelay_.Kill();
    // Once the flight is over, the clip's speed eases back to normal over 0.2 seconds, so the rest
    // of it does not change pace abruptly.
    backflipDelay_ = Tweens::DelayedCall(duration, [this, mult] {
                         if (!Anim) return;
                         backflipTween_ = Tweens::Value(mult, 1.0f, 0.2f, [this](float v) {
                                              Anim->SetFloat("BackflipMult", v);
                                          }).SetLink(*this);
                     }).SetLink(*this);
}

void CharacterController::ActiveJumpTrail() {
    if (!JumpTrail) return;
    JumpTrail->SetActive(true);
    TrailRenderer* trail = JumpTrail->GetComponent<TrailRenderer>();
    if (!trail) return;
    trail->emitting = true;
    // Starts at zero width and grows to 1.5 times the player's scale over half a second, so the
    // trail does not pop in.
    trail->widthMultiplier = 0.0f;
    trailTween_.Kill();
    trailTween_ = Tweens::Value(0.0f, PlayerScale() * 1.5f, 0.5f, [trail](float w) {
                      trail->widthMultiplier = w;
                  }).SetLink(*this);
}

void CharacterController::UnactiveJumpTrail() {
    if (!JumpTrail) return;
    // The growing tween writes to the trail's width, so it is stopped before the trail is switched
    // off.
    trailTween_.Kill();
    if (TrailRenderer* trail = JumpTrail->GetComponent<TrailRenderer>()) trail->emitting = false;
    JumpTrail->SetActive(false);
}

}  // namespace vorlin
