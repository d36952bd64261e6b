#pragma once
// The ramp's 2D collision polygon on the "Ramp" layer: created without a shape (and so touching
// nothing) until the first rebuild of a segment long enough to be seen.
#include <span>
#include <vector>

#include <glm/glm.hpp>

namespace vorlin {

class GameObject;
class PolygonCollider2D;

namespace RampCollider {

PolygonCollider2D* Add(GameObject& ramp);
void SetShape(PolygonCollider2D& collider, std::span<const glm::vec2> points);
// No shape: the collider touches nothing.
void Clear(PolygonCollider2D& collider);
// The polygon as it is now (nothing before the first shape).
void Points(const PolygonCollider2D& collider, std::vector<glm::vec2>& out);

}  // namespace RampCollider
}  // namespace vorlin
