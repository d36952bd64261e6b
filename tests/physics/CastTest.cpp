// Circle, box and ray casts against boxes and polygons, flat and turned: the first hit's fraction,
// point, normal and centroid against the geometry worked out by hand.
#include <cmath>
#include <functional>

#include "tests/physics/PhysicsFixture.h"

namespace vorlin::testing_physics {
namespace {

// Turns v counter-clockwise about the origin. Rotate({0, 1}, 30) gives about (-0.5, 0.866), the
// upward normal of a box turned by 30 degrees.
glm::vec2 Rotate(const glm::vec2& v, float degrees) {
    const float a = glm::radians(degrees), c = std::cos(a), s = std::sin(a);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

// A flat face of the target: a point on it and its outward normal.
struct Face {
    // Any point on the face's line will do, since the test uses it only in dot products with the
    // normal.
    glm::vec2 point;
    glm::vec2 normal;
};

// One row of the table below. The rows fill these fields by position, so a new or moved field
// means changing each row as well.
struct CastCase {
    const char* name;
    // Runs inside the test body, because the target has to be created in the running fixture's
    // scene.
    std::function<Face(PhysicsTest&)> build;  // creates the target, returns the face the cast meets
    bool box;                                 // box cast (else circle cast)
    glm::vec2 origin;
    glm::vec2 size;  // box size, or (radius, 0)
    float angle;     // box angle in degrees
    glm::vec2 direction;
    float distance;
    // Read only for box casts. Leave it false when an edge lands flat on the face, since no single
    // corner is then the contact point.
    bool cornerFirst;  // a box corner meets the face first (the point is that corner)
};

// How far the cast shape reaches along -normal from its centre.
float Reach(const CastCase& c, const glm::vec2& n) {
    // A circle reaches its radius in each direction, so the normal plays no part.
    if (!c.box) return c.size.x;
    const glm::vec2 hx = Rotate({c.size.x * 0.5f, 0.0f}, c.angle),
                    hy = Rotate({0.0f, c.size.y * 0.5f}, c.angle);
    // The half axes' projections on the normal add up to the distance from the centre to the
    // furthest corner. A 1 x 1 box turned 45 degrees has half axes (0.354, 0.354) and (-0.354,
    // 0.354), so towards a flat floor it reaches 0.354 + 0.354 = 0.707.
    return std::fabs(glm::dot(hx, n)) + std::fabs(glm::dot(hy, n));
}

class Casts : public PhysicsTest, public ::testing::WithParamInterface<CastCase> {};

// Works out the contact from the face's line alone and compares the cast's result with it. The
// line is treated as endless, so a case must be laid out so that the shape lands between the
// face's ends and meets no other face earlier.
TEST_P(Casts, FirstHitMatchesTheGeometry) {
    const CastCase& c = GetParam();
    const Face face = c.build(*this);
    Frame();

    // The cast below gets the direction as written in the table, not this unit vector. The slanted
    // case passes (0.5, -1), of length 1.118, so it also checks that distance is measured in world
    // units and not in multiples of the direction's length.
    const glm::vec2 d = glm::normalize(c.direction);
    // The gap between shape and face along the normal, divided by how fast the cast closes it. For
    // the circle at (1, 5) with radius 0.25 over a top at 0.5 this is (4.5 - 0.25) / 1 = 4.25. A
    // direction parallel to the face would divide by zero.
    const float travel =
        (glm::dot(c.origin - face.point, face.normal) - Reach(c, face.normal)) / -glm::dot(d, face.normal);
    // These two check the table row rather than the cast: the shape must start clear of the face
    // and be able to reach it, or the expectations below mean nothing.
    ASSERT_GT(travel, 0.0f);
    ASSERT_LT(travel, c.distance);

    const uint32_t mask = PhysicsLayers::GetMask({"Floor", "Ramp"});
    const RaycastHit2D hit =
        c.box ? Physics2D::BoxCast(c.origin, c.size, c.angle, c.direction, c.distance, mask)
              : Physics2D::CircleCast(c.origin, c.size.x, c.direction, c.distance, mask);
    ASSERT_TRUE(hit) << c.name;
    // The tolerance is divided by the distance too, so fraction and distance are held to the same
    // error of 5e-4 world units.
    EXPECT_NEAR(hit.fraction, travel / c.distance, 5e-4f / c.distance) << c.name;
    EXPECT_NEAR(hit.distance, travel, 5e-4f) << c.name;
    EXPECT_NEAR(hit.normal.x, face.normal.x, 2e-3f) << c.name;
    EXPECT_NEAR(hit.normal.y, face.normal.y, 2e-3f) << c.name;
    // The centre of the shape at the moment of contact, not the contact point.
    const glm::vec2 centroid = c.origin + d * travel;
    EXPECT_NEAR(hit.centroid.x, centroid.x, 0.005f) << c.name;
    EXPECT_NEAR(hit.centroid.y, centroid.y, 0.005f) << c.name;
    // The point lies on the face, under the shape.
    EXPECT_NEAR(glm::dot(hit.point - face.point, face.normal), 0.0f, 0.005f) << c.name;
    if (!c.box) {
        // A circle touches a flat face straight below its centre along the normal, so the point is
        // one radius back from the centroid.
        const glm::vec2 expected = centroid - face.normal * c.size.x;
        EXPECT_NEAR(hit.point.x, expected.x, 0.005f) << c.name;
        EXPECT_NEAR(hit.point.y, expected.y, 0.005f) << c.name;
    } else if (c.cornerFirst) {
        const glm::vec2 hx = Rotate({c.size.x * 0.5f, 0.0f}, c.angle),
                        hy = Rotate({0.0f, c.size.y * 0.5f}, c.angle);
        // Steps from the centre along each half axis, with the sign that leads against the normal.
        // On the ramp, whose normal is about (-0.298, 0.954), hx projects negatively and is added
        // while hy is subtracted, which gives the lower right corner, the one facing the rising
        // slope.
        const glm::vec2 corner = centroid - hx * std::copysign(1.0f, glm::dot(hx, face.normal)) -
                                 hy * std::copysign(1.0f, glm::dot(hy, face.normal));
        EXPECT_NEAR(glm::length(hit.point - corner), 0.0f, 0.01f) << c.name;
    } else {
        // With an edge flat on the face, any point of the shared stretch is a valid answer. The
        // check only keeps it within half the box's diagonal of the centre; the face check above
        // does the rest.
        EXPECT_LE(glm::length(hit.point - centroid), glm::length(c.size) * 0.5f + 0.01f) << c.name;
    }
}

Face FlatFloor(PhysicsTest& t) {
    t.Box("floor", {0, 0, 0}, {10, 1});
    return {{0.0f, 0.5f}, {0.0f, 1.0f}};
}

Face TurnedBox(PhysicsTest& t) {
    t.Box("slope", {0, 0, 0}, {20, 2}, PhysicsLayers::kFloor, 30.0f);
    const glm::vec2 n = Rotate({0, 1}, 30.0f);
    // The box is 2 high, so its upper face lies 1 from the centre along the turned normal.
    return {n * 1.0f, n};
}

// A ramp-like slab: its top edge rises from (-4, 0) to (4, 2.5).
Face RampPolygon(PhysicsTest& t) {
    auto* p = t.Object("ramp", {0, 0, 0})->AddComponent<PolygonCollider2D>();
    p->SetPhysicsLayer(PhysicsLayers::kRamp);
    p->SetPoints({{4, 2.5f}, {-4, 0}, {-4, -0.5f}, {4, -0.5f}});
    // Unit vector along the top edge, from left to right. Its left-hand perpendicular (-e.y, e.x)
    // points up and out of the slab.
    const glm::vec2 e = glm::normalize(glm::vec2(8.0f, 2.5f));
    return {{-4.0f, 0.0f}, {-e.y, e.x}};
}

// The same slab on an object turned by -20 degrees and moved: the face turns and moves with it.
Face TurnedRampPolygon(PhysicsTest& t) {
    GameObject* go = t.Object("ramp", {2, 1, 0}, -20.0f);
    auto* p = go->AddComponent<PolygonCollider2D>();
    p->SetPhysicsLayer(PhysicsLayers::kRamp);
    p->SetPoints({{4, 2.5f}, {-4, 0}, {-4, -0.5f}, {4, -0.5f}});
    const glm::vec2 e = glm::normalize(glm::vec2(8.0f, 2.5f));
    // The point is turned and then shifted by the object's position; the normal is only turned, as
    // moving an object doesn't change directions. The edge climbs about 17.4 degrees, so after the
    // turn by -20 it falls slightly to the right.
    return {glm::vec2(2, 1) + Rotate({-4.0f, 0.0f}, -20.0f), Rotate({-e.y, e.x}, -20.0f)};
}

Face Wall(PhysicsTest& t) {
    t.Box("wall", {3, 1, 0}, {1, 4});
    // The wall is 1 wide around x = 3, so its left face is at 2.5 and looks towards -x.
    return {{2.5f, 1.0f}, {-1.0f, 0.0f}};
}

// An L whose notch a convex hull would fill: the cast must fall into the notch.
Face LShape(PhysicsTest& t) {
    auto* p = t.Object("L", {0, 0, 0})->AddComponent<PolygonCollider2D>();
    p->SetPhysicsLayer(PhysicsLayers::kFloor);
    // At x = 3 a hull's edge from (4, 1) to (1, 4) would lie at y = 2 and stop the circle early;
    // the real face is at y = 1.
    p->SetPoints({{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}});
    return {{3.0f, 1.0f}, {0.0f, 1.0f}};
}

INSTANTIATE_TEST_SUITE_P(
    Targets, Casts,
    ::testing::Values(
        CastCase{"circle down onto a floor", FlatFloor, false, {1, 5}, {0.25f, 0}, 0, {0, -1}, 10, false},
        CastCase{
            "circle at a slant onto a floor", FlatFloor, false, {-2, 4}, {0.4f, 0}, 0, {0.5f, -1}, 10, false},
        CastCase{"circle down onto a box turned 30 degrees",
                 TurnedBox,
                 false,
                 {0, 6},
                 {0.5f, 0},
                 0,
                 {0, -1},
                 10,
                 false},
        CastCase{"circle onto a polygon's sloped edge",
                 RampPolygon,
                 false,
                 {0, 5},
                 {0.25f, 0},
                 0,
                 {0.3f, -1},
                 10,
                 false},
        CastCase{"circle onto a polygon on a turned object",
                 TurnedRampPolygon,
                 false,
                 {1, 6},
                 {0.3f, 0},
                 0,
                 {0, -1},
                 20,
                 false},
        CastCase{"circle into a concave polygon's notch",
                 LShape,
                 false,
                 {3, 3.5f},
                 {0.2f, 0},
                 0,
                 {0, -1},
                 5,
                 false},
        CastCase{"box into a wall", Wall, true, {0, 1}, {1, 0.5f}, 0, {1, 0}, 5, false},
        CastCase{
            "box turned 45 degrees down onto a floor", FlatFloor, true, {0, 3}, {1, 1}, 45, {0, -1}, 4, true},
        CastCase{"box down onto a turned box, edges parallel",
                 TurnedBox,
                 true,
                 {0, 6},
                 {1, 0.5f},
                 30,
                 {0, -1},
                 10,
                 false},
        CastCase{"box down onto a polygon's sloped edge",
                 RampPolygon,
                 true,
                 {1, 5},
                 {0.6f, 0.6f},
                 0,
                 {0, -1},
                 10,
                 true}),
    [](const ::testing::TestParamInfo<CastCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names and needs them
        // unique, so two cases must differ in more than punctuation.
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

using CastEdges = PhysicsTest;

TEST_F(CastEdges, MissesWhenShortAwayOrAside) {
    Box("floor", {0, 0, 0}, {10, 1});
    Frame();
    EXPECT_FALSE(Physics2D::CircleCast({0, 5}, 0.25f, {0, -1}, 4.0f));  // needs 4.25
    EXPECT_TRUE(Physics2D::CircleCast({0, 5}, 0.25f, {0, -1}, 4.3f));
    EXPECT_FALSE(Physics2D::CircleCast({0, 5}, 0.25f, {0, 1}, 100.0f));
    EXPECT_FALSE(Physics2D::CircleCast({6, 5}, 0.25f, {0, -1}, 100.0f));  // passes beside the end
    // The box spans y from 4.5 to 5.5 and slides along above the floor's top at 0.5.
    EXPECT_FALSE(Physics2D::BoxCast({0, 5}, {1, 1}, 0, {1, 0}, 100.0f));
    // NaN input and a box without width must report a miss, though the same casts with usable
    // values are aimed at the floor.
    EXPECT_FALSE(Physics2D::CircleCast({0, 5}, NAN, {0, -1}, 100.0f));
    EXPECT_FALSE(Physics2D::CircleCast({NAN, 5}, 0.25f, {0, -1}, 100.0f));
    EXPECT_FALSE(Physics2D::BoxCast({0, 5}, {0, 1}, 0, {0, -1}, 100.0f));
}

TEST_F(CastEdges, StartingInsideOrTouchingHitsAtFractionZero) {
    Box("floor", {0, 0, 0}, {10, 1});
    Frame();
    // Deep inside: the normal points against the cast.
    RaycastHit2D hit = Physics2D::CircleCast({0, 0}, 0.1f, {1, 0}, 5.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.fraction, 0.0f);
    EXPECT_EQ(hit.distance, 0.0f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-5f);
    // Overlapping the top: the normal points out of the floor, the point is on its surface.
    hit = Physics2D::CircleCast({2, 0.6f}, 0.25f, {0, -1}, 5.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.fraction, 0.0f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-4f);
    // The circle's bottom starts at 0.35, below the top at 0.5, yet the centroid stays at the
    // start: an overlap is reported, not pushed out.
    EXPECT_NEAR(hit.centroid.y, 0.6f, 1e-6f);
    // A ray from inside.
    hit = Physics2D::Raycast({1, 0}, {0, 1}, 5.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.fraction, 0.0f);
}

TEST_F(CastEdges, BoxStartingJustOffAFaceStillFindsIt) {
    // Closer than Box2D's own polygon skin: its cast gives up, the gap is closed by hand.
    Box("wall", {3, 0, 0}, {1, 4});
    Frame();
    // The box's right edge starts at 1.995 + 0.5 = 2.495 and the wall begins at 2.5, leaving a gap
    // of 0.005.
    const RaycastHit2D hit = Physics2D::BoxCast({1.995f, 0}, {1, 1}, 0, {1, 0}, 1.0f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit.distance, 0.005f, 1e-3f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
    // Being this close isn't a hit by itself: moving away from the wall must still miss.
    EXPECT_FALSE(Physics2D::BoxCast({1.995f, 0}, {1, 1}, 0, {-1, 0}, 1.0f));
}

TEST_F(CastEdges, NearestOfSeveralCollidersWins) {
    Box("low", {0, 0, 0}, {10, 1});
    Box("high", {0, 3, 0}, {10, 1});
    BoxCollider2D* mid = Box("mid", {0, 2, 0}, {10, 0.2f});
    Frame();
    const RaycastHit2D hit = Physics2D::CircleCast({0, 10}, 0.25f, {0, -1}, 20.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->gameObject().name, "high");
    // Starts between the slabs, with its bottom at 0.75 clear of "low". Both "mid" and "high" lie
    // in its path, and "mid", created last, must win.
    const RaycastHit2D up = Physics2D::CircleCast({0, 1}, 0.25f, {0, 1}, 20.0f);
    ASSERT_TRUE(up);
    EXPECT_EQ(up.collider, mid);
    EXPECT_NEAR(up.point.y, 1.9f, 1e-3f);
    EXPECT_NEAR(up.normal.y, -1.0f, 1e-3f);
}

TEST_F(CastEdges, RaycastHitsTheNearestFace) {
    Box("floor", {0, 0, 0}, {10, 1});
    Box("slope", {0, 4, 0}, {20, 2}, PhysicsLayers::kFloor, 30.0f);
    Frame();
    const RaycastHit2D hit = Physics2D::Raycast({1, 2}, {0, -1}, 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-4f);
    // From y = 2 down to the top at 0.5 is 1.5 of the 10 units. The slope lies above the ray's
    // start here and mustn't be reported.
    EXPECT_NEAR(hit.fraction, 0.15f, 1e-4f);
    EXPECT_NEAR(hit.distance, 1.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f);
    const RaycastHit2D upward = Physics2D::Raycast({0, 1}, {0, 1}, 10.0f);
    ASSERT_TRUE(upward);
    // The upward ray meets the slope's underside, whose normal is about (0.5, -0.866).
    const glm::vec2 n = Rotate({0, -1}, 30.0f);
    EXPECT_NEAR(upward.normal.x, n.x, 1e-4f);
    EXPECT_NEAR(upward.normal.y, n.y, 1e-4f);
    // Measured vertically, the half height of 1 becomes 1 / cos(30) = 1.155, so the underside is
    // at about 2.845 when x = 0.
    EXPECT_NEAR(upward.point.y, 4.0f - 1.0f / std::cos(glm::radians(30.0f)), 1e-4f);
}

}  // namespace
}  // namespace vorlin::testing_physics
