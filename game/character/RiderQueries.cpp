/*
 * Answers the rider's questions about the level by passing them to Physics2D and turning the
 * engine's results into the small types of RiderQueries.h. Each query builds its filter from the
 * surface bits and the depth band; the casts then go through Fill, while the overlap test collects
 * the colliders' objects. Nothing is kept between calls.
 */
#include "game/character/RiderQueries.h"

#include <array>

#include "engine/core/GameObject.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/PhysicsLayers.h"

namespace vorlin::RiderQueries {

namespace {

uint32_t Mask(uint32_t surfaces) {
    uint32_t mask = 0;
    if (surfaces & kFloor) mask |= PhysicsLayers::MaskOf(PhysicsLayers::kFloor);
    if (surfaces & kRamp) mask |= PhysicsLayers::MaskOf(PhysicsLayers::kRamp);
    return mask;
}

QueryFilter2D Filter(uint32_t surfaces, const DepthBand& band) {
    return {Mask(surfaces), band.min, band.max, false};
}

// On a miss this returns false and leaves hit as it was, so a reused RiderHit still holds its
// earlier result. The object pointer is borrowed, not owned.
bool Fill(const RaycastHit2D& h, RiderHit& hit) {
    if (!h) return false;
    hit.fraction = h.fraction;
    hit.point = h.point;
    hit.normal = h.normal;
    hit.object = &h.collider->gameObject();
    hit.onRampLayer = h.collider->physicsLayer() == PhysicsLayers::kRamp;
    return true;
}

}  // namespace

float GravityY() {
    return Physics2D::gravity().y;
}

bool CircleCast(const glm::vec2& origin, float radius, const glm::vec2& direction, float distance,
                uint32_t surfaces, const DepthBand& band, RiderHit& hit) {
    return Fill(Physics2D::CircleCast(origin, radius, direction, distance, Filter(surfaces, band)), hit);
}

bool BoxCast(const glm::vec2& origin, const glm::vec2& size, const glm::vec2& direction, float distance,
             uint32_t surfaces, const DepthBand& band, RiderHit& hit) {
    return Fill(Physics2D::BoxCast(origin, size, 0.0f, direction, distance, Filter(surfaces, band)), hit);
}

int OverlapBox(const glm::vec2& center, const glm::vec2& size, uint32_t surfaces, const DepthBand& band,
               std::span<GameObject*> out) {
    // At most 32 colliders are gathered, however large out is. An object with two overlapping
    // colliders can appear twice.
    std::array<Collider2D*, 32> found{};
    const int n = Physics2D::OverlapBox(center, size, 0.0f, found, Filter(surfaces, band));
    int written = 0;
    for (int i = 0; i < n && written < int(out.size()); ++i)
        if (found[size_t(i)]) out[size_t(written++)] = &found[size_t(i)]->gameObject();
    return written;
}

}  // namespace vorlin::RiderQueries
