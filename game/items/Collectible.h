#pragma once
// One pooled pick-up: an ice cube, a bonus cube or a coin depending on what it was last turned
// into. It spins in place; when the rider touches its trigger it flies to the rider (a coin) or
// into the ice bucket (a cube), then counts, plays its sound and shrinks away.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Color.h"
#include "engine/render/Material.h"

namespace vorlin {

class Attractor;
class CharacterController;
class CircleCollider2D;
class GameObject;
class MeshRenderer;
class Transform;
class TrailRenderer;

class Collectible : public Component {
public:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnTriggerEnter2D(Collider2D& other) override;

    // Stores the cube colour and applies it through the cube renderer's own property block.
    void SetColor(const Color& color);
    // Turns into a coin or a cube (bonus cubes are bigger) and takes a colour from the ramp skin.
    void Convert(bool toCoin, bool isBonus);
    // Trigger radius for the magnet state: three times wider while the magnet runs.
    void SetRadius(bool magnet);
    float CurrentRadius() const;

    // Touched by the rider and not yet gone.
    bool IsBeingCollected() const { return collectElapsed_ >= 0.0f; }

    // The collection sound's pitch and the times of the last sound and coin vibration, shared by
    // every collectible; back to their start values (new game scene, tests).
    static void ResetSharedState();

    bool IsBonus = false;
    bool IsCoin = false;
    Transform* Root = nullptr;
    GameObject* Trail = nullptr;
    float RotSpeed = 5.0f;
    MeshRenderer* CubeRenderer = nullptr;
    float CoinMagnetRadius = 1.0f;
    float BaseMagnetRadius = 5.0f;
    GameObject* CubeRoot = nullptr;
    GameObject* CoinRoot = nullptr;
    vorlin::Attractor* Attractor = nullptr;
    CircleCollider2D* Trigger = nullptr;
    Color _cubeColor = Color::White();
    Ref<CharacterController> _target;

    static inline double _lastCollect = 0.0;
    static inline double _lastCollectHaptic = 0.0;
    static inline float _collectPitch = 0.8f;

private:
    void ApplyColor();
    void CollectEffects(CharacterController& rider);
    void Finish();

    MaterialPropertyBlock block_;
    TrailRenderer* trail_ = nullptr;
    float yAngle_ = 0.0f;
    int magnetSubscription_ = 0;
    // Collection timeline in game seconds since the touch; < 0 while not collecting.
    float collectElapsed_ = -1.0f;
    float flightDuration_ = 1.0f;
    float effectDelay_ = 0.3f;
    float shrinkDuration_ = 0.2f;
    bool effectsDone_ = false;
    bool shrinking_ = false;
};

}  // namespace vorlin
