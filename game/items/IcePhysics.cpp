/*
 * Finds what the ice stack touches with a 2D box query, and gives the broken pieces their 3D
 * bodies and their push.
 */
#include "game/items/IcePhysics.h"

#include <array>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics3d/Rigidbody3D.h"

namespace vorlin::IcePhysics {

bool FirstOverlap(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& rotation,
                  uint32_t layers, Bounds& hitBounds) {
    std::array<Collider2D*, 1> hit{};
    // The 2D query takes one angle, so the rotation counts by its z in degrees; the half extents
    // are doubled into a full size.
    const float angle = ToEulerDegrees(rotation).z;
    if (Physics2D::OverlapBox(glm::vec2(center), glm::vec2(halfExtents) * 2.0f, angle, hit, layers) < 1)
        return false;
    glm::vec2 mn, mx;
    if (!hit[0]->GetBounds(mn, mx)) return false;
    // Flat in depth: z is 0 at both ends, so just x and y say anything about the collider.
    hitBounds.SetMinMax(glm::vec3(mn, 0.0f), glm::vec3(mx, 0.0f));
    return true;
}

int PushEachRandomly(GameObject& root, float strength) {
    std::vector<Rigidbody3D*> bodies;
    root.GetComponentsInChildren<Rigidbody3D>(bodies, true);
    for (Rigidbody3D* body : bodies)
        body->AddForce(Random::insideUnitSphere() * strength, ForceMode3D::Impulse);
    return int(bodies.size());
}

void AddPieceBody(GameObject& chip, float mass) {
    auto* body = chip.AddComponent<Rigidbody3D>();
    body->SetBox(glm::vec3(1.0f));
    body->SetMass(mass);
    body->SetDrag(0.1f, 0.1f);
}

}  // namespace vorlin::IcePhysics
