#include "game/ramps/RampGeometry.h"

#include <cmath>

namespace vorlin {

std::array<glm::vec3, RampGeometry::kVertexCount> RampGeometry::Vertices{};
std::array<glm::vec3, RampGeometry::kVertexCount> RampGeometry::Normals{};
std::array<glm::vec2, RampGeometry::kVertexCount> RampGeometry::UVs{};
std::array<glm::vec2, RampGeometry::kColliderPointCount> RampGeometry::Collider{};

namespace {

// A quarter turn counter-clockwise in the xy-plane.
glm::vec3 Perp(const glm::vec3& v) {
    return {-v.y, v.x, v.z};
}

// Bands of the texture's v axis: top surface above 0.58, sides between 0.42 and 0.58, bottom below.
constexpr float kTopLow = 0.58f;
constexpr float kSideLow = 0.42f;

// Below this squared distance a neighbour gives no usable direction.
constexpr float kJointEpsilon = 0.0001f;

}  // namespace

const std::array<uint32_t, RampGeometry::kIndexCount>& RampGeometry::Triangles() {
    // A quad (a, b, c, d) is the two triangles (a, b, c) and (c, d, a).
    static const std::array<uint32_t, kIndexCount> indices{
        0,  1,  3,  3,  2,  0,   // top surface
        6,  7,  5,  5,  4,  6,   // bottom
        13, 14, 15, 15, 12, 13,  // z- side
        9,  10, 11, 11, 8,  9,   // start cap
        26, 29, 28, 28, 27, 26,  // z+ side
        12, 16, 13,              // z- joint wedge
        27, 17, 26,              // z+ joint wedge
        19, 18, 21, 21, 20, 19,  // joint bottom bevel
        22, 23, 24, 24, 25, 22,  // joint cap
        30, 33, 32, 32, 31, 30,  // end cap
    };
    return indices;
}

void RampGeometry::Build(const RampShapeInput& in) {
    const glm::vec3 S = in.start;
    const glm::vec3 E = in.end;
    const glm::vec3 d = glm::normalize(E - S);
    const glm::vec3 n = Perp(d);
    const float h = in.thickness;
    const float g = in.width * in.growth * 0.5f;
    const float c = in.hasPrevious ? in.width * in.previousGrowth * 0.5f : g;
    const float z0 = in.zOffset;

    // The joint follows the previous segment's normal; a previous segment that gives no
    // direction (it starts where this one starts) leaves the joint square.
    glm::vec3 pd = d;
    bool jointFromPrevious = false;
    if (in.hasPrevious) {
        const glm::vec3 toStart = S - in.previousStart;
        if (glm::dot(toStart, toStart) > kJointEpsilon) {
            pd = glm::normalize(toStart);
            jointFromPrevious = true;
        }
    }
    const glm::vec3 pn = jointFromPrevious ? Perp(pd) : n;

    const glm::vec3 A(S.x, S.y, S.z - c - z0);
    const glm::vec3 B(S.x, S.y, S.z + c);
    const glm::vec3 C(E.x, E.y, E.z - g - z0);
    const glm::vec3 D(E.x, E.y, E.z + g);
    const glm::vec3 nh = n * h;
    const glm::vec3 pnh = pn * h;

    auto& v = Vertices;
    v[0] = A;
    v[1] = B;
    v[2] = C;
    v[3] = D;
    v[4] = A - nh;
    v[5] = B - nh;
    v[6] = C - nh;
    v[7] = D - nh;
    v[8] = B - nh;
    v[9] = B;
    v[10] = A;
    v[11] = A - nh;
    v[12] = A - nh;
    v[13] = A;
    v[14] = C;
    v[15] = C - nh;
    v[16] = A - pnh;
    v[17] = B - pnh;
    v[18] = A - nh;
    v[19] = v[16];
    v[20] = v[17];
    v[21] = B - nh;
    v[22] = v[16];
    v[23] = v[17];
    v[24] = B;
    v[25] = A;
    v[26] = B - nh;
    v[27] = B;
    v[28] = D;
    v[29] = D - nh;
    v[30] = C - nh;
    v[31] = D - nh;
    v[32] = D;
    v[33] = C;

    // The joint cap faces back along the previous segment; when the cap has no area (no width
    // and no thickness yet) take that direction itself instead of normalising nothing.
    glm::vec3 capNormal = glm::cross(v[22] - v[25], v[24] - v[25]);
    const float capLen2 = glm::dot(capNormal, capNormal);
    capNormal = capLen2 > 1e-12f ? capNormal / std::sqrt(capLen2) : -pd;

    auto& nm = Normals;
    for (int i = 0; i <= 3; ++i) nm[size_t(i)] = n;
    for (int i = 4; i <= 7; ++i) nm[size_t(i)] = -n;
    for (int i = 8; i <= 11; ++i) nm[size_t(i)] = -d;
    for (int i = 12; i <= 16; ++i) nm[size_t(i)] = glm::vec3(0, 0, -1);
    nm[17] = glm::vec3(0, 0, 1);
    for (int i = 18; i <= 21; ++i) nm[size_t(i)] = -n;
    for (int i = 22; i <= 25; ++i) nm[size_t(i)] = capNormal;
    for (int i = 26; i <= 29; ++i) nm[size_t(i)] = glm::vec3(0, 0, 1);
    for (int i = 30; i <= 33; ++i) nm[size_t(i)] = d;

    // Joints bent by less than 90 degrees share one normal, so the chain shades as one surface.
    if (in.hasPrevious) {
        glm::vec3 a = S - in.previousStart;
        glm::vec3 b = E - S;
        if (glm::dot(a, a) > 0.0001f && glm::dot(b, b) > 0.0001f) {
            a = glm::normalize(a);
            b = glm::normalize(b);
            if (glm::dot(a, b) > 0.0f) {
                const glm::vec3 s = glm::normalize(Perp(a) + Perp(b));
                nm[0] = nm[1] = s;
                nm[4] = nm[5] = nm[18] = nm[19] = nm[20] = nm[21] = -s;
            }
        }
    }
    if (in.hasNext) {
        glm::vec3 a = E - S;
        glm::vec3 b = in.nextEnd - E;
        if (glm::dot(b, b) > 0.001f && glm::dot(a, a) > 0.001f) {
            a = glm::normalize(a);
            b = glm::normalize(b);
            if (glm::dot(a, b) > 0.0f) {
                const glm::vec3 s = glm::normalize(Perp(a) + Perp(b));
                nm[2] = nm[3] = s;
                nm[6] = nm[7] = -s;
            }
        }
    }

    const float u0 = in.uvStart;
    const float u1 = UVEnd(in.uvStart, S, E);
    const float T = in.borderTile;
    const bool tiled = T != 0.0f;
    auto& uv = UVs;
    uv[0] = {u0, kTopLow};
    uv[1] = {u0, 1};
    uv[2] = {u1, kTopLow};
    uv[3] = {u1, 1};
    uv[4] = {u0, kSideLow};
    uv[5] = {u0, 0};
    uv[6] = {u1, kSideLow};
    uv[7] = {u1, 0};
    uv[8] = {u0, 0};
    uv[9] = {u0, 1};
    uv[10] = {u0, kTopLow};
    uv[11] = {u0, kSideLow};
    uv[12] = {u0, kSideLow};
    uv[13] = {u0, kTopLow};
    uv[14] = {u1, kTopLow};
    uv[15] = {u1, kSideLow};
    uv[16] = {u0, kSideLow};
    uv[17] = {u0, 0};
    uv[18] = {u0, kSideLow};
    uv[19] = {u0, kSideLow};
    uv[20] = {u0, 0};
    uv[21] = {u0, 0};
    uv[22] = tiled ? glm::vec2(0, kSideLow) : glm::vec2(u0, kTopLow);
    uv[23] = tiled ? glm::vec2(T, kSideLow) : glm::vec2(u0, 1);
    uv[24] = tiled ? glm::vec2(T, kTopLow) : glm::vec2(u0, 1);
    uv[25] = tiled ? glm::vec2(0, kTopLow) : glm::vec2(u0, kTopLow);
    uv[26] = {u0, kSideLow};
    uv[27] = {u0, kTopLow};
    uv[28] = {u1, kTopLow};
    uv[29] = {u1, kSideLow};
    uv[30] = tiled ? glm::vec2(0, kSideLow) : glm::vec2(u1, kTopLow);
    uv[31] = tiled ? glm::vec2(T, kSideLow) : glm::vec2(u1, 1);
    uv[32] = tiled ? glm::vec2(T, kTopLow) : glm::vec2(u1, 1);
    uv[33] = tiled ? glm::vec2(0, kTopLow) : glm::vec2(u1, kTopLow);

    Collider[0] = glm::vec2(v[15]);
    Collider[1] = glm::vec2(v[12]);
    Collider[2] = glm::vec2(v[16]);
    Collider[3] = glm::vec2(v[13]);
    Collider[4] = glm::vec2(v[14]);
}

}  // namespace vorlin
