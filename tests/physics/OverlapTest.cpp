// Overlap queries far from the origin against pieces placed round a box's edges and corners: wholly
// inside, touching, just clear, clear only at a corner, and a turned box whose bounds hold a piece
// its shape misses.
#include <functional>

#include "tests/physics/PhysicsFixture.h"

namespace vorlin::testing_physics {
namespace {

// The query box: 20 x 8 round (100, 50); unturned its corners are (90, 46) and (110, 54).
constexpr glm::vec2 kCentre{100.0f, 50.0f};
constexpr glm::vec2 kSize{20.0f, 8.0f};

struct OverlapCase {
    const char* name;
    std::function<void(PhysicsTest&)> build;
    float angle;  // of the query box, degrees
    bool found;
};

class Overlaps : public PhysicsTest, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(Overlaps, BoxQueryFindsExactlyThePiecesItsShapeMeets) {
    const OverlapCase& c = GetParam();
    c.build(*this);
    Frame();
    std::array<Collider2D*, 4> out{};
    QueryFilter2D all;
    all.includeTriggers = true;
    EXPECT_EQ(Physics2D::OverlapBox(kCentre, kSize, c.angle, out, all), c.found ? 1 : 0) << c.name;
}

void Triangle(PhysicsTest& t, std::initializer_list<glm::vec2> points) {
    t.Object("triangle", {0, 0, 0})->AddComponent<PolygonCollider2D>()->SetPoints(points);
}

const OverlapCase kCases[] = {
    {"circle inside",
     [](PhysicsTest& t) {
         t.Circle("c", {100, 50, 0}, 0.5f, false);
     },
     0, true},
    {"box inside along an edge",
     [](PhysicsTest& t) {
         t.Box("b", {109, 53, 0}, {1.9f, 1.9f});
     },
     0, true},
    {"circle past a corner, its bounds over it",
     [](PhysicsTest& t) {
         t.Circle("c", {110.4f, 54.4f, 0}, 0.5f, false);
     },
     0, false},
    {"box touching the right edge",
     [](PhysicsTest& t) {
         t.Box("b", {111, 50, 0}, {2, 2});
     },
     0, true},
    {"box 0.005 clear",
     [](PhysicsTest& t) {
         t.Box("b", {111.005f, 50, 0}, {2, 2});
     },
     0, false},
    {"box 0.05 clear",
     [](PhysicsTest& t) {
         t.Box("b", {111.05f, 50, 0}, {2, 2});
     },
     0, false},
    {"triangle whose bounds hold the corner",
     [](PhysicsTest& t) {
         Triangle(t, {{111.5f, 53}, {111.5f, 56}, {108.5f, 56}});
     },
     0, false},
    {"triangle over the corner",
     [](PhysicsTest& t) {
         Triangle(t, {{111, 53}, {111, 56}, {108, 56}});
     },
     0, true},
    {"box around the query",
     [](PhysicsTest& t) {
         t.Box("b", {100, 50, 0}, {100, 100});
     },
     0, true},
    // Turned by 30 degrees the box's bounds reach (110.66, 41.54): this circle is inside them and
    // 6.5 below the box's lower side.
    {"turned box, circle in its bounds only",
     [](PhysicsTest& t) {
         t.Circle("c", {109, 43, 0}, 0.5f, false);
     },
     30, false},
    {"turned box, circle inside",
     [](PhysicsTest& t) {
         t.Circle("c", {104, 52, 0}, 0.5f, false);
     },
     30, true},
};

INSTANTIATE_TEST_SUITE_P(Pieces, Overlaps, ::testing::ValuesIn(kCases));

}  // namespace
}  // namespace vorlin::testing_physics
