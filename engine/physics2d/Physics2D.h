#pragma once
// The 2D physics world and its queries. The world steps in each fixed step of the application
// loop: it syncs colliders whose transforms moved, advances the bodies, writes dynamic poses back,
// then sends trigger messages. Queries see the transforms as of the last sync: every fixed step
// syncs, and so does the first query of a frame in which no step has run yet (moves made by the
// previous frame's tweens and late updates count). Set autoSyncTransforms to sync before every
// query, or call SyncTransforms. Queries allocate nothing.
//
// Filters: a layer mask (bit i = physics layer i), a depth band on the collider object's world z
// (colliders outside [minDepth, maxDepth] are ignored) and whether triggers count (by default
// queriesHitTriggers, which is false).
//
// Triggers: a trigger and any other collider (trigger or solid, static or not) whose layers meet
// in the PhysicsLayers matrix touch when their shapes overlap; colliders on one object or one
// body never do. OnTriggerEnter2D / OnTriggerExit2D go to every live component of both objects
// (enabled or not), and to the Rigidbody2D's object when the collider sits below it. Enters are
// found at the step after the overlap begins (an object activated inside a trigger hears at the
// next step); exits are sent at once when a collider is disabled, deactivated or destroyed, while
// it still exists, and otherwise at the step after the overlap ends. A collider that moves onto or
// off a Rigidbody2D (the body enabled or disabled) ends its pairs at once and starts them again at
// the next step.

#include <cstdint>
#include <limits>
#include <span>

#include <glm/glm.hpp>

#include "engine/physics2d/PhysicsLayers.h"
#include "engine/physics2d/QueryFilter2D.h"
#include "engine/physics2d/RaycastHit2D.h"

namespace vorlin {

class Collider2D;

class Physics2D {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    static constexpr uint32_t kAllLayers = PhysicsLayers::kAllLayers;
    // Casts longer than this are cut to it.
    static constexpr float kMaxCastDistance = 100000.0f;

    static glm::vec2 gravity();
    static void SetGravity(const glm::vec2& gravity);

    static inline bool queriesHitTriggers = false;
    static inline bool autoSyncTransforms = false;

    // A filter from the positional arguments and queriesHitTriggers.
    static QueryFilter2D Filter(uint32_t layerMask = kAllLayers, float minDepth = -kInfinity,
                                float maxDepth = kInfinity) {
        return {layerMask, minDepth, maxDepth, queriesHitTriggers};
    }

    // Casts start touching a collider: fraction 0, the centroid at the origin, the normal pointing
    // away from the collider (or against the direction when the start is deep inside).
    static RaycastHit2D Raycast(const glm::vec2& origin, const glm::vec2& direction,
                                float distance = kInfinity, uint32_t layerMask = kAllLayers,
                                float minDepth = -kInfinity, float maxDepth = kInfinity);
    static RaycastHit2D Raycast(const glm::vec2& origin, const glm::vec2& direction, float distance,
                                const QueryFilter2D& filter);

    static RaycastHit2D CircleCast(const glm::vec2& origin, float radius, const glm::vec2& direction,
                                   float distance = kInfinity, uint32_t layerMask = kAllLayers,
                                   float minDepth = -kInfinity, float maxDepth = kInfinity);
    static RaycastHit2D CircleCast(const glm::vec2& origin, float radius, const glm::vec2& direction,
                                   float distance, const QueryFilter2D& filter);

    // size: full width and height; angle: degrees counter-clockwise.
    static RaycastHit2D BoxCast(const glm::vec2& origin, const glm::vec2& size, float angle,
                                const glm::vec2& direction, float distance = kInfinity,
                                uint32_t layerMask = kAllLayers, float minDepth = -kInfinity,
                                float maxDepth = kInfinity);
    static RaycastHit2D BoxCast(const glm::vec2& origin, const glm::vec2& size, float angle,
                                const glm::vec2& direction, float distance, const QueryFilter2D& filter);

    // The first collider found, or null.
    static Collider2D* OverlapPoint(const glm::vec2& point, uint32_t layerMask = kAllLayers,
                                    float minDepth = -kInfinity, float maxDepth = kInfinity);
    static Collider2D* OverlapCircle(const glm::vec2& point, float radius, uint32_t layerMask = kAllLayers,
                                     float minDepth = -kInfinity, float maxDepth = kInfinity);
    static Collider2D* OverlapBox(const glm::vec2& point, const glm::vec2& size, float angle,
                                  uint32_t layerMask = kAllLayers, float minDepth = -kInfinity,
                                  float maxDepth = kInfinity);

    // Every collider found (each once), written into results; returns how many were written.
    static int OverlapPoint(const glm::vec2& point, std::span<Collider2D*> results,
                            const QueryFilter2D& filter);
    static int OverlapCircle(const glm::vec2& point, float radius, std::span<Collider2D*> results,
                             const QueryFilter2D& filter);
    static int OverlapBox(const glm::vec2& point, const glm::vec2& size, float angle,
                          std::span<Collider2D*> results, const QueryFilter2D& filter);
    static int OverlapCircle(const glm::vec2& point, float radius, std::span<Collider2D*> results,
                             uint32_t layerMask = kAllLayers, float minDepth = -kInfinity,
                             float maxDepth = kInfinity) {
        return OverlapCircle(point, radius, results, Filter(layerMask, minDepth, maxDepth));
    }
    static int OverlapBox(const glm::vec2& point, const glm::vec2& size, float angle,
                          std::span<Collider2D*> results, uint32_t layerMask = kAllLayers,
                          float minDepth = -kInfinity, float maxDepth = kInfinity) {
        return OverlapBox(point, size, angle, results, Filter(layerMask, minDepth, maxDepth));
    }

    // Applies transform changes to the colliders now.
    static void SyncTransforms();
    // One step of the world (the application loop calls it each fixed step with the fixed delta).
    static void Simulate(float deltaTime);

    // Colliders taking part in physics now (enabled, active, with or without a shape).
    static int ActiveColliderCount();
};

}  // namespace vorlin
