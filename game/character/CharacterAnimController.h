#pragma once
// The rider body's helper beside its animator: points the left arm at the drawing finger, moves
// the two ice axes between the hands and the back, spawns the digging effect, sends the rider
// back to walking when the roll ends, and gives the body up to physics at death.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"

namespace vorlin {

class Animator;
class Rigidbody3D;
class CharacterController;
class Transform;
class Template;

class CharacterAnimController : public Component {
public:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void LateUpdate() override;
    int ExecutionOrder() const override { return -600; }  // the goal is set before the animator poses

    void TogglePointing(bool state);
    void ToggleIceAxes(bool state);
    void ActiveRagdoll(bool withForce);
    // Animation events.
    void Run();
    void SpawnFX_Dig();

    Animator* Anim = nullptr;
    CharacterController* Rider = nullptr;
    Transform* TargetPos = nullptr;
    Transform* FXPos = nullptr;
    Transform* IceAxeLeft = nullptr;
    Transform* IceAxeRight = nullptr;
    Transform* IceAxeLeftPos = nullptr;
    Transform* IceAxeRightPos = nullptr;
    Transform* IceAxeLeftRecoverPos = nullptr;
    Transform* IceAxeRightRecoverPos = nullptr;
    const Template* FX_Dig = nullptr;
    bool _isPointing = false;
    float IkOverrideStrength = 0.0f;
    glm::vec3 ExplosionDirection{1.0f, 1.0f, 0.0f};
    float ExplosionForce = 6.0f;
    // The ragdoll's bodies once it is free (filled at death).
    std::vector<Rigidbody3D*> Rigids;
    Tween pointingTween;
    bool ragdolled = false;
};

}  // namespace vorlin
