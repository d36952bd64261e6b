#pragma once
// The answer of a 2D cast: the first collider met along the way.
#include <glm/glm.hpp>

namespace vorlin {

class Collider2D;

struct RaycastHit2D {
    Collider2D* collider = nullptr;  // null when nothing was hit
    glm::vec2 point{0.0f};           // where the cast shape first touches the collider's surface
    glm::vec2 normal{0.0f};          // the collider's surface normal there, facing the cast
    glm::vec2 centroid{0.0f};        // centre of the cast shape at the moment of contact
    float fraction = 0.0f;           // of the cast distance; 0 when the shape starts touching
    float distance = 0.0f;           // fraction x distance

    explicit operator bool() const { return collider != nullptr; }
};

}  // namespace vorlin
