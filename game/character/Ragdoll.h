#pragma once
// The rider's body given up to physics at death: the posed body becomes one tumbling rigid body
// (the 3D physics has no joints, so the limbs keep the pose they died in) over a small 3D ground
// made from the level's 2D floors and ramps around it, with an impact sound when it lands.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "game/core/Seam.h"

namespace vorlin {

class GameObject;
class Rigidbody3D;

class RagdollController : public Component {
public:
    void FixedUpdate() override;

    // Frees the body: a dynamic body with gravity and this velocity, the ground made around it.
    void EnableRagdoll(const glm::vec3& velocity);
    // Back to the animated body: the bodies and the ground go.
    void DisableRagdoll();
    bool Enabled() const { return enabled_; }

    std::vector<Rigidbody3D*> Rigidbodies;
    // The body's extent around its feet (local space).
    glm::vec3 BodyMin{-0.3f, 0.0f, -0.3f}, BodyMax{0.3f, 1.6f, 0.3f};
    float Mass = 2.5f;
    // How far around the body the ground is made, and how deep it is.
    float GroundReach = 14.0f, GroundDepth = 6.0f;
    // Squared speed change of an impact that plays "Fall".
    float ImpactSpeedSquared = 1.0f;
    // Plays the impact at a pitch (filled from its rider's sounds when the rider falls apart).
    Seam<void(float pitch)> ImpactSound{"RagdollController.ImpactSound"};

private:
    void BuildGround();
    bool enabled_ = false;
    Ref<GameObject> ground_;
    glm::vec3 lastVelocity_{0.0f};
    Rng pitch_{0xfa11};  // impact pitches leave the level's generator alone
};

}  // namespace vorlin
