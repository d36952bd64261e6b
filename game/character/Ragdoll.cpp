/*
 * Hands the posed rider to the 3D physics and takes it back. EnableRagdoll makes the ground,
 * creates the pivot and its rigid body on the first call, then launches the body; later calls
 * reuse the body. While enabled, FixedUpdate compares velocities between steps to find impacts.
 * DisableRagdoll stops the body and destroys the ground, which is built anew next time.
 */
#include "game/character/Ragdoll.h"

#include <array>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/PhysicsLayers.h"
#include "engine/physics3d/Collider3D.h"
#include "engine/physics3d/Rigidbody3D.h"

namespace vorlin {

void RagdollController::EnableRagdoll(const glm::vec3& velocity) {
    if (enabled_) return;
    enabled_ = true;
    BuildGround();
    if (Rigidbodies.empty()) {
        // The body turns about its middle: a pivot there carries it and the rigid body.
        const glm::vec3 mid = (BodyMin + BodyMax) * 0.5f, half = (BodyMax - BodyMin) * 0.5f;
        GameObject* pivot = scene().CreateGameObject("RagdollPivot", transform().Parent());
        pivot->transform().SetPosition(transform().TransformPoint(mid));
        pivot->transform().SetRotation(transform().Rotation());
        // The pivot is placed and turned before this, because moving it afterwards would carry the
        // model along.
        transform().SetParent(&pivot->transform(), true);
        auto* body = pivot->AddComponent<Rigidbody3D>();
        // Corners are relative to the pivot: the default extents put it 0.8 above the feet, with
        // the hull reaching 0.3, 0.8 and 0.3 from it.
        const std::array<glm::vec3, 8> corners{
            glm::vec3(-half.x, -half.y, -half.z), glm::vec3(half.x, -half.y, -half.z),
            glm::vec3(-half.x, half.y, -half.z),  glm::vec3(half.x, half.y, -half.z),
            glm::vec3(-half.x, -half.y, half.z),  glm::vec3(half.x, -half.y, half.z),
            glm::vec3(-half.x, half.y, half.z),   glm::vec3(half.x, half.y, half.z)};
        body->SetConvexHull(corners);
        body->SetMass(Mass);
        body->SetDrag(0.05f, 0.6f);
        Rigidbodies.push_back(body);
    }
    for (Rigidbody3D* b : Rigidbodies) {
        b->SetKinematic(false);
        b->SetUseGravity(true);
        b->SetVelocity(velocity);
        b->SetEnabled(true);
    }
    // Starting from the launch velocity keeps the launch itself from counting as an impact.
    lastVelocity_ = velocity;
}

void RagdollController::DisableRagdoll() {
    enabled_ = false;
    for (Rigidbody3D* b : Rigidbodies) {
        b->SetKinematic(true);
        b->SetUseGravity(false);
        b->SetEnabled(false);
    }
    if (GameObject* g = ground_.Get()) scene().Destroy(g);
    // BuildGround returns early while this is set, so it must be cleared for the next run.
    ground_.Reset();
}

void RagdollController::BuildGround() {
    if (ground_) return;
    GameObject* ground = scene().CreateGameObject("RagdollGround");
    ground_ = ground;
    // Level pieces on the 2D layers become static boxes of the same outline, deep in z.
    std::array<Collider2D*, 48> hits{};
    const glm::vec3 at = transform().Position();
    const uint32_t mask = PhysicsLayers::GetMask({"Floor", "Ramp"});
    // Searches a square 28 units wide at the default reach and takes at most 48 colliders.
    const int n = Physics2D::OverlapBox(glm::vec2(at), glm::vec2(GroundReach * 2.0f), 0.0f, hits, mask);
    for (int i = 0; i < n; ++i) {
        glm::vec2 mn, mx;
        if (!hits[size_t(i)]->GetBounds(mn, mx)) continue;
        const glm::vec2 size = mx - mn;
        if (size.x <= 0.0f || size.y <= 0.0f) continue;
        GameObject* box = scene().CreateGameObject("Ground", &ground->transform());
        // Centred on the body's own z, so the box extends equally in front of and behind it.
        box->transform().SetPosition(glm::vec3((mn + mx) * 0.5f, at.z));
        box->AddComponent<BoxCollider3D>(glm::vec3(size, GroundDepth));
    }
}

void RagdollController::FixedUpdate() {
    if (!enabled_ || Rigidbodies.empty()) return;
    // Both the change and the earlier speed must pass the threshold: dropping from speed 3 to 0
    // gives 9 > 1 twice and plays, while a body picking up speed from rest stays silent.
    const glm::vec3 v = Rigidbodies.front()->velocity();
    const glm::vec3 change = v - lastVelocity_;
    // A sudden change of speed that gravity alone cannot make is a hit on something.
    if (glm::dot(change, change) > ImpactSpeedSquared &&
        glm::dot(lastVelocity_, lastVelocity_) > ImpactSpeedSquared)
        ImpactSound(pitch_.Range(0.8f, 1.2f));
    lastVelocity_ = v;
}

}  // namespace vorlin
