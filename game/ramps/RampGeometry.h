#pragma once
// The shape of one ramp segment: a slab whose top runs from start to end, a thickness below the
// top, a width along z, and a wedge at the start that fills the joint with the previous segment.
// Rebuilt into arrays shared by every ramp (a segment copies them into its own mesh), so a
// rebuild touches no heap.
#include <array>
#include <cstdint>

#include <glm/glm.hpp>

namespace vorlin {

struct RampShapeInput {
    glm::vec3 start{0.0f};
    glm::vec3 end{0.0f};
    float width = 5.0f;      // full width along z
    float thickness = 0.5f;  // below the top surface
    float growth = 1.0f;     // width factor of this segment (end side)
    float zOffset = 0.0f;    // pushes the z- side back a little, per stroke
    float uvStart = 0.0f;
    float borderTile = 0.0f;  // width of the cap texture tile; 0 stretches the caps
    bool hasPrevious = false;
    glm::vec3 previousStart{0.0f};
    float previousGrowth = 1.0f;
    bool hasNext = false;
    glm::vec3 nextEnd{0.0f};
};

class RampGeometry {
public:
    static constexpr int kVertexCount = 34;
    static constexpr int kIndexCount = 54;
    static constexpr int kColliderPointCount = 5;

    // The triangle list every segment shares (clockwise seen from outside, as the art is made).
    static const std::array<uint32_t, kIndexCount>& Triangles();

    // Fills the shared arrays below. The caller guarantees a segment longer than the minimum
    // length (squared length at least kMinSquaredLength).
    static void Build(const RampShapeInput& in);

    static constexpr float kMinSquaredLength = 0.001f;

    static std::array<glm::vec3, kVertexCount> Vertices;
    static std::array<glm::vec3, kVertexCount> Normals;
    static std::array<glm::vec2, kVertexCount> UVs;
    // End bottom, start bottom, start bottom along the previous segment's normal, start top,
    // end top (of the z- side).
    static std::array<glm::vec2, kColliderPointCount> Collider;

    // Texture coordinate u at the end: the texture runs one unit per world unit along a chain.
    static float UVEnd(float uvStart, const glm::vec3& start, const glm::vec3& end) {
        return uvStart + glm::length(end - start);
    }
};

}  // namespace vorlin
