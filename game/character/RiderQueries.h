#pragma once
// The 2D physics questions the rider asks about the level: the ground below, the ceiling above,
// walls and ramps ahead. Everything lies on z = 0 side view; hits are limited to the "Floor" and
// "Ramp" layers and to colliders whose depth lies in the rider's band.
#include <cstdint>
#include <span>

#include <glm/glm.hpp>

namespace vorlin {

class GameObject;

struct DepthBand {
    float min = -2.5f;
    float max = 2.5f;
};

struct RiderHit {
    float fraction = 0.0f;  // of the cast distance
    glm::vec2 point{0.0f};
    glm::vec2 normal{0.0f, 1.0f};
    GameObject* object = nullptr;
    bool onRampLayer = false;
};

namespace RiderQueries {

enum Surface : uint32_t { kFloor = 1u, kRamp = 2u, kFloorAndRamp = 3u };

// The y of the 2D physics world's gravity setting.
float GravityY();

bool CircleCast(const glm::vec2& origin, float radius, const glm::vec2& direction, float distance,
                uint32_t surfaces, const DepthBand& band, RiderHit& hit);
// An axis-aligned box of `size` centred on origin, swept along direction.
bool BoxCast(const glm::vec2& origin, const glm::vec2& size, const glm::vec2& direction, float distance,
             uint32_t surfaces, const DepthBand& band, RiderHit& hit);
// Objects of the colliders overlapping the box; writes at most out.size(), returns how many.
int OverlapBox(const glm::vec2& center, const glm::vec2& size, uint32_t surfaces, const DepthBand& band,
               std::span<GameObject*> out);

}  // namespace RiderQueries
}  // namespace vorlin
