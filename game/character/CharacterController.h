#pragma once
// The rider: walks and slides to the right along floors and drawn ramps, falls, hops over
// ledges, digs through ramps that block it, leans into slopes and reacts to the level's end. It
// moves itself every frame and asks 2D physics (RiderQueries) where the ground, the ceiling and
// the walls are; it never uses physical dynamics.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "game/character/CharacterState.h"
#include "game/character/RiderHooks.h"
#include "game/character/RiderQueries.h"

namespace vorlin {

class Animator;
class CharacterAnimController;
class Chunk;
class GameObject;
class LineRenderer;
class Material;
class ParticleSystem;
class TrailRenderer;
class Transform;

class CharacterController : public Component {
public:
    CharacterController();
    ~CharacterController() override;

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // What this rider calls in other subsystems: handed in when it is created (a copy of the
    // frame loop's `riderHooks`); a rider built alone keeps the neutral seams.
    RiderHooks hooks;

    // ---- operations
    virtual void Init(bool isSkin);
    virtual void OnEnteredChunk(Chunk* chunk);
    virtual void UpdateLocomotion();
    void Run();
    void SetState(CharacterState newState, bool force = false, bool isFinal = false);
    CharacterState GetState() const { return _currentState; }
    bool IsDead() const { return _isDead; }
    void ToggleBoostVisuals(bool boost);
    void SetScale();
    void Die(float value = 0.0f);
    // Below this height (under floor 0) a run that has not reached the end line is lost.
    float OutOfWorldY = -20.0f;
    void CheckOutOfWorld();
    void OnRevive();
    void CrossedTheLine();
    void Jump(float duration, const glm::vec3& endPos, float jumpForce);
    void FrontFlip(float duration, const glm::vec3& endPos, float jumpForce);
    void ActiveJumpTrail();
    void UnactiveJumpTrail();
    void SpawnKeyFX();
    void SpawnCoinFX();
    void StopBoostMusic();
    float StartAnimYPos() const { return _startAnimYpos; }
    void Vault(float ledgeY);
    void SetDiggingAnimation(bool on);
    void UpdateBlockingRamp();
    void UpdateGrounded();

    // Read by the frame loop, the camera and the dump.
    float HorizontalSpeed() const { return _previousHorizontalSpeed; }
    float VerticalSpeed() const { return _velocity.y; }
    bool IsGrounded() const { return _grounded; }
    bool StuckInFront() const { return _stuckInFront; }
    bool StuckToCeiling() const { return _stuckToCeilling; }
    bool IsSkin() const { return _isSkin; }
    // The wings back at rest (the ragdoll at death).
    void RestWings();
    bool PassedTheEnd() const { return _passedTheEnd; }
    DepthBand Band() const { return {_minDepth, _maxDepth}; }
    float LastVaultTime() const { return _lastVaultTime; }

    // ---- settings (the rider template sets them)
    float RunningSpeed = 5.0f;
    float DiggingSpeed = 2.0f;
    float SlidingSpeed = 7.0f;
    float _DistanceToBeginFalling = 0.1f;
    float Mass = 1.0f;
    float DiggingPlatformDuration = 0.5f;
    bool UseWings = false;
    float FlapSpeed = 5.0f;
    Transform* WingL = nullptr;
    Transform* WingR = nullptr;
    bool LaserFXEnabled = true;
    bool isFemale = false;
    Animator* Anim = nullptr;
    CharacterAnimController* AnimController = nullptr;
    LineRenderer* Line = nullptr;
    Transform* Hand = nullptr;
    Transform* Root = nullptr;
    GameObject* VisualRoot = nullptr;
    GameObject* IceBucket = nullptr;
    Transform* IceBucketRoot = nullptr;
    ParticleSystem* FXLaserBasic = nullptr;
    ParticleSystem* FXLaserBoost = nullptr;
    ParticleSystem* FXSlideBasic = nullptr;
    ParticleSystem* FXSlideBoost = nullptr;
    ParticleSystem* FX_Fever = nullptr;
    ParticleSystem* FX_CatchKey = nullptr;
    ParticleSystem* FX_CatchCoin = nullptr;
    GameObject* FX_Fire = nullptr;
    ParticleSystem* FX_Landing = nullptr;
    std::shared_ptr<Material> BasicLineMat, BoostLineMat;
    GameObject* IceCubeBelt = nullptr;
    std::vector<TrailRenderer*> BeltLines;
    GameObject* JumpTrail = nullptr;

    // ---- run-time state
    CharacterState _currentState = CharacterState::Idle;
    glm::vec2 _velocity{0.0f};
    float _previousHorizontalSpeed = 0.0f;
    bool _grounded = true;
    glm::vec3 _floorNormal{0.0f, 1.0f, 0.0f};
    float GroundSteepiness = 0.0f;
    float _lastSteepinessUpdate = -1000.0f;
    bool _stuckToCeilling = false;
    bool _stuckInFront = false;
    float _destructionRadius = 0.0f;
    float _lastPlateformDestroyedTime = -1000.0f;
    float _lastVaultTime = -1000.0f;
    bool IsDrawingPlatform = false;
    glm::vec3 CursorPos{0.0f};
    bool IsInvicible = false;
    bool IsOnBoostRamp = false;
    int ChunkIndex = 0;
    std::vector<Ref<Chunk>> LastChunks;
    bool _isDead = false;
    bool InAnim = false;
    bool _passedTheEnd = false;
    bool _isSkin = false;
    float _startAnimYpos = 0.0f;
    float finalFlyTime = 0.0f;
    bool isOnBoost = false;
    ParticleSystem* _currentFX_Laser = nullptr;
    ParticleSystem* _currentFX_Slide = nullptr;
    bool _musicPlaying = false;  // the boost music is ours
    float _minDepth = -2.5f, _maxDepth = 2.5f;

protected:
    void LateUpdateRider();
    virtual void AfterLateUpdate() {}

private:
    void UpdateSpeedEffect();
    void RefreshSprinklesBelow();
    void UpdateDiggingTimer();
    void UpdateFinalFlight();
    void RotateTowards(float targetAngle);
    void FlapWings();
    void ShowLaser(bool on);
    void CheckColourColumn();
    void SetEffectPlaying(ParticleSystem* fx, bool playing);
    void SetLaserVisible(ParticleSystem* fx, bool visible);
    glm::vec3 Up() const;

    float targetAngle_ = 0.0f;
    bool onRamp_ = false;
    bool slideMixerLowered_ = false;
    bool digging_ = false;
    bool colourColumnChecked_ = false;
    Tween wingTweenL_, wingTweenR_;
    Tween jumpTween_, jumpRotateTween_, flipRotateTween_, backflipTween_, trailTween_, beltTween_;
    Tween musicTimer_, trailDelay_, backflipDelay_;
};

}  // namespace vorlin
