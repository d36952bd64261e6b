#pragma once
// What the key, the magnet, the snow item and the ice item share: they turn in place, widen their
// reach while the magnet runs, fly to the rider when it comes near and then apply their effect.
// The standalone coin flies the same way.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <glm/glm.hpp>

namespace vorlin {

class CharacterController;
class CircleCollider2D;
class ItemPool;
class GameObject;
class TrailRenderer;
class Transform;

class PickupItem : public Component {
public:
    // After the rider and the level's objects (a flight follows where the rider is this frame),
    // also when the item was made before them and is shown again.
    int ExecutionOrder() const override { return 1; }
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnTriggerEnter2D(Collider2D& other) override;

    // Trigger radius 15 while the magnet runs, else 5.
    virtual void SetRadius(bool magnet);
    // Starts the flight to the rider that touched the item (nothing when that rider is dead).
    void AttractToPlayer();

    bool IsAttracted() const { return _isAttracted; }
    bool IsFlying() const { return flightElapsed_ >= 0.0f; }

    GameObject* Trail = nullptr;
    float RotSpeed = 5.0f;
    // The part that turns (the trigger stays on the unturned root); the root itself when null.
    Transform* Visual = nullptr;
    CircleCollider2D* Trigger = nullptr;
    Ref<CharacterController> _target;
    bool _isAttracted = false;

protected:
    // What the item does once it reached the rider.
    virtual void ApplyEffect(CharacterController& rider) = 0;
    // The steps 0.3 s after the touch when the level goes on: vibration, effect, trail off,
    // shrink, the rider's key effect and the pick-up sound.
    virtual void OnCollected(CharacterController& rider);
    void StartShrink() { shrinking_ = true; }
    void StopTrail();

    float BaseRadius = 5.0f;
    float MagnetRadius = 15.0f;
    bool ReactsToMagnet = true;

private:
    friend class ItemPool;
    // Back to what a new item holds before its Start (the pool hides and renews it next).
    void ResetForPool();
    // After the flight: back to the pool that made it, else destroyed.
    void Release();

    Ref<ItemPool> pool_;
    float yAngle_ = 0.0f;
    int magnetSubscription_ = 0;
    glm::vec3 start_{0.0f};
    float flightElapsed_ = -1.0f;  // game seconds since the touch, < 0 before it
    bool collectedStep_ = false;
    bool shrinking_ = false;
};

}  // namespace vorlin
