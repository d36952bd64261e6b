/*
 * Passes gravity, overlap queries and stepping on to the one World, which holds all the state
 * behind these static calls.
 */
#include "engine/physics3d/Physics3D.h"

#include <cmath>

#include "engine/physics3d/World3D.h"

namespace vorlin {

using physics3d_detail::World;

glm::vec3 Physics3D::gravity() {
    return physics3d_detail::ToGlm(World::Get().world().getGravity());
}

void Physics3D::SetGravity(const glm::vec3& g) {
    // One NaN or infinite component rejects the whole vector and keeps the old gravity; Bullet
    // would otherwise carry it into the velocities of falling bodies.
    if (std::isfinite(g.x) && std::isfinite(g.y) && std::isfinite(g.z))
        World::Get().world().setGravity(physics3d_detail::ToBt(g));
}

int Physics3D::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& rotation,
                          std::span<Collider3D*> results, uint32_t layerMask) {
    return World::Get().OverlapBox(center, halfExtents, rotation, results, layerMask);
}

void Physics3D::Simulate(float deltaTime) {
    World::Get().Simulate(deltaTime);
}
int Physics3D::ObjectCount() {
    return World::Get().ObjectCount();
}

}  // namespace vorlin
