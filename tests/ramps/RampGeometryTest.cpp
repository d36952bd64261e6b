// The segment's shape: vertex positions, triangle order, normals with the joint rules, texture
// coordinates with and without a border tile, growth widths and the collision outline.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/ramps/RampGeometry.h"

namespace vorlin {
namespace {

using G = RampGeometry;

// Compares by component, with the expected value first, and puts the label and index into the
// message so that a failure inside a loop points to its vertex.
void ExpectVec(const glm::vec3& expected, const glm::vec3& actual, const char* what, int index) {
    EXPECT_NEAR(expected.x, actual.x, 1e-5f) << what << " " << index;
    EXPECT_NEAR(expected.y, actual.y, 1e-5f) << what << " " << index;
    EXPECT_NEAR(expected.z, actual.z, 1e-5f) << what << " " << index;
}

RampShapeInput Flat() {
    RampShapeInput in;
    in.start = {0, 0, 0};
    in.end = {1, 0, 0};
    in.width = 5;
    in.thickness = 0.5f;
    return in;
}

// Compared in order and not as a set, because the order of a triangle's corners decides which way
// it faces.
TEST(RampGeometry, TrianglesFollowTheFaceTable) {
    const std::vector<uint32_t> expected{0,  1,  3,  3,  2,  0,  6,  7,  5,  5,  4,  6,  13, 14,
                                         15, 15, 12, 13, 9,  10, 11, 11, 8,  9,  26, 29, 28, 28,
                                         27, 26, 12, 16, 13, 27, 17, 26, 19, 18, 21, 21, 20, 19,
                                         22, 23, 24, 24, 25, 22, 30, 33, 32, 32, 31, 30};
    const auto& t = G::Triangles();
    ASSERT_EQ(t.size(), expected.size());
    for (size_t i = 0; i < t.size(); ++i) EXPECT_EQ(t[i], expected[i]) << "index " << i;
}

TEST(RampGeometry, SingleFlatSegmentVerticesAndNormals) {
    // Build leaves its results in the static arrays Vertices, Normals, UVs and Collider, so they
    // must be read before the next Build replaces them.
    G::Build(Flat());
    // A and B are the start's top corners, C and D the end's; nh is the top normal times the
    // thickness, so subtracting it gives the bottom corner.
    const glm::vec3 A(0, 0, -2.5f), B(0, 0, 2.5f), C(1, 0, -2.5f), D(1, 0, 2.5f), nh(0, 0.5f, 0);
    const glm::vec3 pos[34] = {A,      B,      C,      D,      A - nh, B - nh, C - nh, D - nh, B - nh,
                               B,      A,      A - nh, A - nh, A,      C,      C - nh, A - nh, B - nh,
                               A - nh, A - nh, B - nh, B - nh, A - nh, B - nh, B,      A,      B - nh,
                               B,      D,      D - nh, C - nh, D - nh, D,      C};
    for (int i = 0; i < 34; ++i) ExpectVec(pos[i], G::Vertices[size_t(i)], "vertex", i);

    const glm::vec3 up(0, 1, 0), back(-1, 0, 0), zm(0, 0, -1), zp(0, 0, 1), fwd(1, 0, 0);
    // Vertex 16 belongs to the z- side and 17 to the z+ side, though they sit next to each other:
    // they are the wedge corners of the two side faces.
    const glm::vec3 nrm[34] = {up,   up,   up, up, -up, -up, -up, -up, back, back, back, back,
                               zm,   zm,   zm, zm, zm,  zp,  -up, -up, -up,  -up,  back, back,
                               back, back, zp, zp, zp,  zp,  fwd, fwd, fwd,  fwd};
    for (int i = 0; i < 34; ++i) ExpectVec(nrm[i], G::Normals[size_t(i)], "normal", i);
}

// The top normal is the direction (x, y) turned to (-y, x), so (-1, 0) gives (0, -1). The bottom
// is the start minus 0.5 times that normal, hence y = +0.5.
TEST(RampGeometry, BackwardSegmentTurnsItsSlabOver) {
    RampShapeInput in = Flat();
    in.end = {-1, 0, 0};
    G::Build(in);
    // Travelling towards -x the top normal points down and the thickness hangs above.
    ExpectVec({0, -1, 0}, G::Normals[0], "normal", 0);
    ExpectVec({0, 0.5f, -2.5f}, G::Vertices[4], "vertex", 4);
    ExpectVec({-1, 0.5f, -2.5f}, G::Vertices[15], "vertex", 15);
    ExpectVec({1, 0, 0}, G::Normals[8], "normal", 8);
    ExpectVec({-1, 0, 0}, G::Normals[30], "normal", 30);
}

struct JointCase {
    const char* name;
    // The neighbour's far end: the previous segment's start in the first joint test, the next
    // segment's end in the second.
    glm::vec3 previousStart;
    bool smoothed;
};

// The limit is exclusive. From (0, -1) the previous direction is (0, 1), at exactly 90 degrees to
// (1, 0), and the joint already stays hard. At 45 degrees the shared normal is (-0.3827, 0.9239).
TEST(RampGeometry, JointToPreviousSmoothsOnlyBendsUnderNinetyDegrees) {
    const JointCase cases[] = {
        {"45 degrees", {-1, -1, 0}, true},
        {"straight", {-1, 0, 0}, true},
        {"135 degrees", {1, -1, 0}, false},
        {"exactly 90 degrees", {0, -1, 0}, false},
    };
    for (const auto& c : cases) {
        RampShapeInput in = Flat();
        in.hasPrevious = true;
        in.previousStart = c.previousStart;
        G::Build(in);
        // The joint lies at the origin, so the previous direction is just the negated start point.
        const glm::vec3 a = glm::normalize(-c.previousStart);
        const glm::vec3 pa(-a.y, a.x, 0);
        // The sum would vanish only for a previous segment running exactly backwards, which is not
        // among the cases; adding one would need its own expected value.
        const glm::vec3 s = glm::normalize(pa + glm::vec3(0, 1, 0));
        const glm::vec3 top = c.smoothed ? s : glm::vec3(0, 1, 0);
        for (int i : {0, 1}) ExpectVec(top, G::Normals[size_t(i)], c.name, i);
        // The bottom corners and the wedge's underside take the opposite of the top normal, so
        // they switch between smoothed and hard together with it.
        for (int i : {4, 5, 18, 19, 20, 21}) ExpectVec(-top, G::Normals[size_t(i)], c.name, i);
        // The end side has no next segment: untouched.
        ExpectVec({0, 1, 0}, G::Normals[2], c.name, 2);
        ExpectVec({0, -1, 0}, G::Normals[6], c.name, 6);
        // The wedge follows the previous segment's normal whatever the bend.
        ExpectVec(glm::vec3(0, 0, -2.5f) - pa * 0.5f, G::Vertices[16], c.name, 16);
        // For the 90 degree case pa is (-1, 0), which puts the wedge corner at x = 0.5, y = 0
        // although the normals there stay unsmoothed.
        ExpectVec(glm::vec3(0, 0, 2.5f) - pa * 0.5f, G::Vertices[17], c.name, 17);
        // The wedge corners are repeated in its underside and in the joint cap; if the copies
        // drifted apart, a gap would open.
        ExpectVec(G::Vertices[16], G::Vertices[19], c.name, 19);
        ExpectVec(G::Vertices[17], G::Vertices[23], c.name, 23);
        // The joint cap faces back along the previous segment.
        ExpectVec(-a, G::Normals[22], c.name, 22);
    }
}

// The third case bends by 45 degrees, which alone would be smoothed, but the next segment is only
// about 0.028 long, so its direction is ignored.
TEST(RampGeometry, JointToNextSmoothsTheEndSide) {
    const JointCase cases[] = {
        {"up 45 degrees", {2, 1, 0}, true},
        {"back over 90 degrees", {0, 1, 0}, false},
        {"next too short", {1.02f, 0.02f, 0}, false},
    };
    for (const auto& c : cases) {
        RampShapeInput in = Flat();
        in.hasNext = true;
        in.nextEnd = c.previousStart;  // the next segment's end
        G::Build(in);
        // The joint is now this segment's end at (1, 0, 0), so directions are measured from there:
        // (2, 1) gives (1, 1).
        const glm::vec3 b = c.previousStart - glm::vec3(1, 0, 0);
        const glm::vec3 bn = glm::normalize(b);
        const glm::vec3 s = glm::normalize(glm::vec3(-bn.y, bn.x, 0) + glm::vec3(0, 1, 0));
        const glm::vec3 top = c.smoothed ? s : glm::vec3(0, 1, 0);
        for (int i : {2, 3}) ExpectVec(top, G::Normals[size_t(i)], c.name, i);
        for (int i : {6, 7}) ExpectVec(-top, G::Normals[size_t(i)], c.name, i);
        // The start has no previous segment here and must not pick up the end's smoothing.
        ExpectVec({0, 1, 0}, G::Normals[0], c.name, 0);
    }
}

TEST(RampGeometry, TextureCoordinatesWithAndWithoutBorderTile) {
    for (float tile : {0.0f, 0.25f}) {
        RampShapeInput in = Flat();
        // Running straight up shows that U follows the length and not x: 3 + 2 = 5 at the end.
        in.end = {0, 2, 0};  // length 2
        in.uvStart = 3;
        in.borderTile = tile;
        G::Build(in);
        const float u0 = 3, u1 = 5;
        const bool t = tile != 0;
        // Top, sides and bottom take the V bands 0.58 to 1, 0.42 to 0.58 and 0 to 0.42. Only the
        // caps, 22 to 25 and 30 to 33, depend on the tile: with one they map U from 0 to the
        // tile's width, without one they keep the running U and the top band.
        const glm::vec2 uv[34] = {
            {u0, .58f},
            {u0, 1},
            {u1, .58f},
            {u1, 1},
            {u0, .42f},
            {u0, 0},
            {u1, .42f},
            {u1, 0},
            {u0, 0},
            {u0, 1},
            {u0, .58f},
            {u0, .42f},
            {u0, .42f},
            {u0, .58f},
            {u1, .58f},
            {u1, .42f},
            {u0, .42f},
            {u0, 0},
            {u0, .42f},
            {u0, .42f},
            {u0, 0},
            {u0, 0},
            t ? glm::vec2(0, .42f) : glm::vec2(u0, .58f),
            t ? glm::vec2(tile, .42f) : glm::vec2(u0, 1),
            t ? glm::vec2(tile, .58f) : glm::vec2(u0, 1),
            t ? glm::vec2(0, .58f) : glm::vec2(u0, .58f),
            {u0, .42f},
            {u0, .58f},
            {u1, .58f},
            {u1, .42f},
            t ? glm::vec2(0, .42f) : glm::vec2(u1, .58f),
            t ? glm::vec2(tile, .42f) : glm::vec2(u1, 1),
            t ? glm::vec2(tile, .58f) : glm::vec2(u1, 1),
            t ? glm::vec2(0, .58f) : glm::vec2(u1, .58f),
        };
        for (int i = 0; i < 34; ++i) {
            EXPECT_NEAR(uv[i].x, G::UVs[size_t(i)].x, 1e-5f) << "tile " << tile << " uv " << i;
            EXPECT_NEAR(uv[i].y, G::UVs[size_t(i)].y, 1e-5f) << "tile " << tile << " uv " << i;
        }
    }
}

// The end's half width is 5 * growth / 2, the start's uses previousGrowth when there is a previous
// segment. Chained with 0.2 and 0 that gives 0.5 and 0, so neighbours meet at equal width while
// they grow.
TEST(RampGeometry, GrowthNarrowsTheEndWhileTheStartKeepsThePreviousWidth) {
    struct Case {
        const char* name;
        bool hasPrevious;
        float previousGrowth, growth, zOffset;
        float startHalf, endHalf;
    };
    const Case cases[] = {
        {"first segment half grown", false, 1, 0.5f, 0, 1.25f, 1.25f},
        {"chained, previous full", true, 1, 0.5f, 0, 2.5f, 1.25f},
        {"chained, both growing", true, 0.2f, 0, 0, 0.5f, 0},
        {"z offset on the z- side only", false, 1, 1, 0.004f, 2.5f, 2.5f},
    };
    for (const auto& c : cases) {
        RampShapeInput in = Flat();
        in.hasPrevious = c.hasPrevious;
        // Set in every case; without hasPrevious it and previousGrowth must have no effect, which
        // is why the first case starts at 1.25 and not 2.5.
        in.previousStart = {-1, 0, 0};
        in.previousGrowth = c.previousGrowth;
        in.growth = c.growth;
        in.zOffset = c.zOffset;
        G::Build(in);
        // The offset is added to the z- side only: -2.5 - 0.004 = -2.504, with the other side
        // still at 2.5.
        EXPECT_NEAR(G::Vertices[0].z, -c.startHalf - c.zOffset, 1e-6f) << c.name;
        EXPECT_NEAR(G::Vertices[1].z, c.startHalf, 1e-6f) << c.name;
        EXPECT_NEAR(G::Vertices[2].z, -c.endHalf - c.zOffset, 1e-6f) << c.name;
        EXPECT_NEAR(G::Vertices[3].z, c.endHalf, 1e-6f) << c.name;
        // At zero growth the end edge shrinks to a point, where a normal taken from the face's
        // corners could turn into NaN. One bad component spoils the sum, so a single test covers
        // all three.
        for (const auto& n : G::Normals) EXPECT_TRUE(std::isfinite(n.x + n.y + n.z)) << c.name;
    }
}

// The outline takes x and y from vertices on the z- side, so the collision shape bends with the
// drawn joint, wedge included.
TEST(RampGeometry, ColliderIsTheOutlineOfTheFrontSide) {
    RampShapeInput in = Flat();
    in.start = {2, 1, 0};
    in.end = {3, 2, 0};
    in.hasPrevious = true;
    in.previousStart = {1, 1, 0};
    G::Build(in);
    for (int k = 0; k < 5; ++k) {
        const int vertex = std::array<int, 5>{15, 12, 16, 13, 14}[size_t(k)];
        EXPECT_FLOAT_EQ(G::Collider[size_t(k)].x, G::Vertices[size_t(vertex)].x) << k;
        EXPECT_FLOAT_EQ(G::Collider[size_t(k)].y, G::Vertices[size_t(vertex)].y) << k;
    }
    // The thickness split over x and y for a 45 degree slope, about 0.354: the end bottom lies at
    // (3.354, 1.646).
    const float r = 0.5f / std::sqrt(2.0f);
    EXPECT_NEAR(G::Collider[0].x, 3 + r, 1e-5f);  // end bottom
    EXPECT_NEAR(G::Collider[0].y, 2 - r, 1e-5f);
    EXPECT_NEAR(G::Collider[2].x, 2, 1e-5f);  // start bottom along the flat previous segment
    EXPECT_NEAR(G::Collider[2].y, 0.5f, 1e-5f);
    EXPECT_NEAR(G::Collider[3].x, 2, 1e-5f);  // start top
    EXPECT_NEAR(G::Collider[3].y, 1, 1e-5f);
}

// Both neighbours have zero length and so no direction to normalize, and zero growth flattens the
// segment to a line.
TEST(RampGeometry, DegenerateNeighboursAndZeroWidthStayFinite) {
    RampShapeInput in = Flat();
    in.hasPrevious = true;
    in.previousStart = in.start;  // a zero-length previous segment
    in.previousGrowth = 0;
    in.growth = 0;
    in.hasNext = true;
    in.nextEnd = in.end;
    G::Build(in);
    for (int i = 0; i < 34; ++i) {
        const auto& v = G::Vertices[size_t(i)];
        const auto& n = G::Normals[size_t(i)];
        EXPECT_TRUE(std::isfinite(v.x + v.y + v.z)) << i;
        EXPECT_TRUE(std::isfinite(n.x + n.y + n.z)) << i;
        // A finite check alone would accept a zero vector, so the length must be 1 as well.
        EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f) << i;
    }
    // No usable previous direction: the joint is square.
    ExpectVec(G::Vertices[4], G::Vertices[16], "vertex", 16);
}

}  // namespace
}  // namespace vorlin
