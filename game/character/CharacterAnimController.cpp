/*
 * Handles what the rider's body does besides playing clips. TogglePointing tweens
 * IkOverrideStrength, and LateUpdate hands that weight and the target point to the animator, which
 * runs later in the same pass. ActiveRagdoll works once: it disables the animator and sets
 * ragdolled, after which LateUpdate no longer touches the arm's goal.
 */
#include "game/character/CharacterAnimController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics3d/Rigidbody3D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tweens.h"
#include "game/character/Animator.h"
#include "game/character/CharacterController.h"
#include "game/character/Ragdoll.h"

namespace vorlin {

void CharacterAnimController::Awake() {
    // References that were assigned beforehand are kept; only empty ones are looked up.
    if (!Anim) Anim = gameObject().GetComponentInChildren<Animator>(true);
    if (!Rider) Rider = gameObject().GetComponentInParent<CharacterController>();
}

void CharacterAnimController::Start() {
    ToggleIceAxes(false);
    pointingTween = Tween();
}

void CharacterAnimController::OnDestroy() {
    pointingTween.Kill();
}

void CharacterAnimController::LateUpdate() {
    if (!Anim || ragdolled) return;
    // The hand reaches for the finger in the side plane: the rider's x, the target's height and
    // the target's x as depth (which the side view flattens).
    if (TargetPos && Rider) {
        const glm::vec3 target = TargetPos->Position();
        Anim->leftHandGoal = glm::vec3(target.x, target.y, Rider->transform().Position().z);
    }
    Anim->leftHandGoalWeight = IkOverrideStrength;
}

void CharacterAnimController::TogglePointing(bool state) {
    // Repeated calls with the same state must not restart the tween.
    if (state == _isPointing) return;
    _isPointing = state;
    // Two live tweens would both write IkOverrideStrength. The new one starts from the current
    // strength, so turning back halfway causes no jump.
    pointingTween.Kill();
    pointingTween = Tweens::To([this] { return IkOverrideStrength; },
                               [this](float v) { IkOverrideStrength = v; }, state ? 1.0f : 0.0f, 0.3f)
                        .SetLink(*this);
}

void CharacterAnimController::ToggleIceAxes(bool state) {
    Transform* axes[2] = {IceAxeLeft, IceAxeRight};
    Transform* places[2] = {state ? IceAxeLeftPos : IceAxeLeftRecoverPos,
                            state ? IceAxeRightPos : IceAxeRightRecoverPos};
    for (int i = 0; i < 2; ++i) {
        if (!axes[i]) continue;
        axes[i]->gameObject().SetActive(true);
        // The parent changes before the reset below, so that zero means the new place's origin.
        // Without a place, the axe goes to the origin of its present parent.
        if (places[i]) axes[i]->SetParent(places[i], false);
        axes[i]->SetLocalPosition(glm::vec3(0.0f));
        axes[i]->SetLocalEulerAngles(glm::vec3(0.0f));
    }
}

void CharacterAnimController::ActiveRagdoll(bool withForce) {
    if (ragdolled) return;
    ragdolled = true;
    // An enabled animator would keep writing the bones each frame, against the ragdoll.
    if (Anim) Anim->SetEnabled(false);
    RagdollController* ragdoll = gameObject().GetComponent<RagdollController>();
    if (!ragdoll) return;
    // The handler holds its own copy of the sound hook, so it doesn't reach through the Rider
    // pointer later.
    if (Rider)
        ragdoll->ImpactSound = [sound = Rider->hooks.PlaySoundOnce](float pitch) {
            sound("Fall", 0.3f, pitch, 0.1f);
        };
    ragdoll->EnableRagdoll(glm::vec3(0.0f));
    for (Rigidbody3D* body : ragdoll->Rigidbodies) {
        Rigids.push_back(body);
        if (!withForce) continue;
        // With the default fields the impulse is (6, 6, 0), and the negative spin about z tips the
        // body's top towards +x.
        body->AddForce(ExplosionDirection * ExplosionForce, ForceMode3D::Impulse);
        body->SetAngularVelocity(glm::vec3(0.0f, 0.0f, -6.0f));
    }
    if (Rider) Rider->RestWings();
}

void CharacterAnimController::Run() {
    if (Rider) Rider->SetState(CharacterState::Walking);
}

void CharacterAnimController::SpawnFX_Dig() {
    if (!FX_Dig || !FXPos) return;
    GameObject* fx = scene().Instantiate(*FX_Dig, FXPos->Position());
    if (!fx) return;
    if (ParticleSystem* ps = fx->GetComponentInChildren<ParticleSystem>()) ps->Play();
    GameObject* raw = fx;
    // Linked to the effect rather than to this component, since the delayed call holds a bare
    // pointer to it.
    Tweens::DelayedCall(2.0f, [raw] { raw->scene().Destroy(raw); }).SetLink(*fx);
}

}  // namespace vorlin
