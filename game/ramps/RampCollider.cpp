#include "game/ramps/RampCollider.h"

#include <array>

#include "engine/core/GameObject.h"
#include "engine/physics2d/PolygonCollider2D.h"
#include "game/ramps/RampGeometry.h"

namespace vorlin {
namespace RampCollider {

namespace {

float Cross(const glm::vec2& a, const glm::vec2& b) {
    return a.x * b.y - a.y * b.x;
}

// Whether segments pq and rs cross at a point inside both.
bool Cross(const glm::vec2& p, const glm::vec2& q, const glm::vec2& r, const glm::vec2& s) {
    const float d1 = Cross(q - p, r - p), d2 = Cross(q - p, s - p);
    const float d3 = Cross(s - r, p - r), d4 = Cross(s - r, q - r);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

bool SelfCrossing(std::span<const glm::vec2> pts) {
    const size_t n = pts.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;  // neighbours through the closing edge
            if (Cross(pts[i], pts[(i + 1) % n], pts[j], pts[(j + 1) % n])) return true;
        }
    return false;
}

}  // namespace

PolygonCollider2D* Add(GameObject& ramp) {
    auto* collider = ramp.AddComponent<PolygonCollider2D>();
    collider->SetPhysicsLayer(PhysicsLayers::kRamp);
    collider->ReservePoints(RampGeometry::kColliderPointCount);
    return collider;
}

void SetShape(PolygonCollider2D& collider, std::span<const glm::vec2> points) {
    // Past a bend of 90 degrees the joint point can fold the outline over itself; the segment
    // then keeps its plain slab outline rather than losing its shape.
    if (points.size() == 5 && SelfCrossing(points)) {
        const std::array<glm::vec2, 4> slab{points[0], points[1], points[3], points[4]};
        collider.SetPoints(slab);
        return;
    }
    collider.SetPoints(points);
}

void Clear(PolygonCollider2D& collider) {
    collider.SetPoints(std::span<const glm::vec2>());
}

void Points(const PolygonCollider2D& collider, std::vector<glm::vec2>& out) {
    const auto pts = collider.points();
    out.assign(pts.begin(), pts.end());
}

}  // namespace RampCollider
}  // namespace vorlin
