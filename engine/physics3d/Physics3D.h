#pragma once
// The 3D physics world (short-lived rigid bodies: ice pieces, the ragdoll) and its overlap query.
// It steps in each fixed step of the application loop, after syncing kinematic bodies and static
// colliders whose transforms moved, and writes the dynamic bodies' poses back.
#include <cstdint>
#include <span>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace vorlin {

class Collider3D;

class Physics3D {
public:
    static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

    static glm::vec3 gravity();
    static void SetGravity(const glm::vec3& gravity);

    // Colliders on the mask's layers whose shapes overlap the box, each once; returns how many were
    // written into results.
    static int OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& rotation,
                          std::span<Collider3D*> results, uint32_t layerMask = kAllLayers);

    static void Simulate(float deltaTime);
    // Colliders and bodies in the world now.
    static int ObjectCount();
};

}  // namespace vorlin
