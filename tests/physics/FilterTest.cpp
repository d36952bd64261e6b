// Which colliders the queries may return: layer masks, the depth band on z, triggers, disabled and
// inactive colliders; the overlap queries' buffers.
#include <algorithm>
#include <array>

#include "tests/physics/PhysicsFixture.h"

namespace vorlin::testing_physics {
namespace {

using Filters = PhysicsTest;

// Three stacked slabs under the cast: a trigger on top, then a ramp, then a floor, each at its own z.
struct Stack {
    CircleCollider2D* trigger;
    BoxCollider2D* ramp;
    BoxCollider2D* floor;
};

Stack BuildStack(PhysicsTest& t) {
    Stack s;
    s.trigger = t.Circle("zone", {0, 6, 0}, 1.0f, true, PhysicsLayers::kTrigger);
    s.ramp = t.Box("ramp", {0, 3, 1.0f}, {4, 0.5f}, PhysicsLayers::kRamp);
    s.floor = t.Box("floor", {0, 0, -3.0f}, {4, 1}, PhysicsLayers::kFloor);
    return s;
}

TEST_F(Filters, CastsSkipWhatTheFilterExcludes) {
    const Stack s = BuildStack(*this);
    Frame();
    const uint32_t floorAndRamp = PhysicsLayers::GetMask({"Floor", "Ramp"});
    struct Case {
        const char* what;
        QueryFilter2D filter;
        Collider2D* expected;
    };
    const Case cases[] = {
        {"every layer, triggers off", {PhysicsLayers::kAllLayers}, s.ramp},
        {"triggers on",
         {PhysicsLayers::kAllLayers, -Physics2D::kInfinity, Physics2D::kInfinity, true},
         s.trigger},
        {"floor only", {PhysicsLayers::MaskOf(PhysicsLayers::kFloor)}, s.floor},
        {"band keeps the ramp's z", {floorAndRamp, -2.5f, 2.5f}, s.ramp},
        {"band leaves the ramp out", {floorAndRamp, -5.0f, 0.5f}, s.floor},
        {"band leaves both out", {floorAndRamp, 1.5f, 2.5f}, nullptr},
        {"band edges are inclusive", {floorAndRamp, -3.0f, -3.0f}, s.floor},
        {"no layers", {0u}, nullptr},
    };
    for (const Case& c : cases) {
        const RaycastHit2D circle = Physics2D::CircleCast({0, 10}, 0.25f, {0, -1}, 20.0f, c.filter);
        EXPECT_EQ(circle.collider, c.expected) << c.what;
        const RaycastHit2D box = Physics2D::BoxCast({0, 10}, {0.5f, 0.5f}, 0, {0, -1}, 20.0f, c.filter);
        EXPECT_EQ(box.collider, c.expected) << c.what;
        const RaycastHit2D ray = Physics2D::Raycast({0, 10}, {0, -1}, 20.0f, c.filter);
        EXPECT_EQ(ray.collider, c.expected) << c.what;
    }
    // The positional form follows queriesHitTriggers.
    EXPECT_EQ(Physics2D::CircleCast({0, 10}, 0.25f, {0, -1}, 20.0f).collider, s.ramp);
    Physics2D::queriesHitTriggers = true;
    EXPECT_EQ(Physics2D::CircleCast({0, 10}, 0.25f, {0, -1}, 20.0f).collider, s.trigger);
}

TEST_F(Filters, DisabledInactiveAndDestroyedCollidersAreNotHit) {
    const Stack s = BuildStack(*this);
    Frame();
    auto first = [] { return Physics2D::CircleCast({0, 10}, 0.25f, {0, -1}, 20.0f).collider; };
    s.ramp->SetEnabled(false);
    EXPECT_EQ(first(), s.floor);
    EXPECT_FALSE(s.ramp->HasShape());
    s.ramp->SetEnabled(true);
    EXPECT_EQ(first(), s.ramp);
    s.ramp->gameObject().SetActive(false);
    EXPECT_EQ(first(), s.floor);
    s.ramp->gameObject().SetActive(true);
    EXPECT_EQ(first(), s.ramp);
    scene().Destroy(&s.ramp->gameObject());
    Frame();
    EXPECT_EQ(first(), s.floor);
    // A layer change applies at once.
    s.floor->SetPhysicsLayer(PhysicsLayers::kObstacle);
    EXPECT_EQ(
        Physics2D::CircleCast({0, 10}, 0.25f, {0, -1}, 20.0f, PhysicsLayers::GetMask({"Floor"})).collider,
        nullptr);
    EXPECT_FALSE(s.floor->SetPhysicsLayer("NoSuchLayer"));
    EXPECT_EQ(s.floor->physicsLayer(), PhysicsLayers::kObstacle);
}

// Queries keep their own bounds per layer: after each kind of change a collider is found where it
// now is, on the layer it is now on, and no longer where or what it was.
TEST_F(Filters, QueriesFollowLayerTriggerShapeAndBodyChanges) {
    BoxCollider2D* box = Box("box", {0, 0, 0}, {1, 1}, PhysicsLayers::kFloor);
    GameObject* cart = Object("cart", {10, 0, 0});
    auto* wheel = cart->AddComponent<CircleCollider2D>(0.5f);
    wheel->SetPhysicsLayer(PhysicsLayers::kRamp);
    wheel->SetTrigger(true);
    auto* rb = cart->AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
    Frame();
    const uint32_t floor = PhysicsLayers::MaskOf(PhysicsLayers::kFloor);
    const uint32_t obstacle = PhysicsLayers::MaskOf(PhysicsLayers::kObstacle);
    const uint32_t ramp = PhysicsLayers::MaskOf(PhysicsLayers::kRamp);
    auto found = [](Collider2D* c, const glm::vec2& at, uint32_t mask) {
        std::array<Collider2D*, 4> out{};
        QueryFilter2D filter{mask, -Physics2D::kInfinity, Physics2D::kInfinity, true};
        const int n = Physics2D::OverlapCircle(at, 0.1f, out, filter);
        const bool overlap = std::find(out.begin(), out.begin() + n, c) != out.begin() + n;
        const bool cast =
            Physics2D::CircleCast(at + glm::vec2(0, 3), 0.1f, {0, -1}, 3.0f, filter).collider == c;
        EXPECT_EQ(overlap, cast) << "overlap and cast disagree at " << at.x << ", " << at.y;
        return overlap;
    };

    EXPECT_TRUE(found(box, {0, 0}, floor));
    box->SetPhysicsLayer(PhysicsLayers::kObstacle);
    EXPECT_FALSE(found(box, {0, 0}, floor));
    EXPECT_TRUE(found(box, {0, 0}, obstacle));
    box->SetSize({6, 1});
    EXPECT_TRUE(found(box, {2.8f, 0}, obstacle));
    box->transform().SetPosition({0, 20, 0});
    Frame();
    EXPECT_FALSE(found(box, {0, 0}, obstacle));
    EXPECT_TRUE(found(box, {2.8f, 20}, obstacle));

    EXPECT_TRUE(found(wheel, {10, 0}, ramp));
    wheel->SetTrigger(false);
    EXPECT_TRUE(found(wheel, {10, 0}, ramp));
    EXPECT_EQ(Physics2D::OverlapPoint({10, 0}, ramp), wheel);
    rb->SetVelocity({5, 0});
    Frame(60);  // the body carries the wheel five units along
    EXPECT_NEAR(cart->transform().Position().x, 15.0f, 0.1f);
    const glm::vec2 at(cart->transform().Position());
    EXPECT_FALSE(found(wheel, {10, 0}, ramp));
    EXPECT_TRUE(found(wheel, at, ramp));
    rb->SetVelocity({0, 0});
    cart->transform().SetPosition({30, 5, 0});
    Frame();
    EXPECT_FALSE(found(wheel, at, ramp));
    EXPECT_TRUE(found(wheel, {30, 5}, ramp));
}

TEST_F(Filters, OverlapsReturnEachColliderOnceIntoTheBuffer) {
    Box("a", {0, 0, 0}, {2, 2});
    Box("b", {1.5f, 0, 0}, {2, 2});
    Box("far", {10, 0, 0}, {2, 2});
    Circle("coin", {0.5f, 0.5f, 0}, 0.5f, true, PhysicsLayers::kCollectible);
    // A concave outline becomes several convex pieces; it is still one collider.
    auto* l = Object("L", {0, 0, 0})->AddComponent<PolygonCollider2D>();
    l->SetPoints({{-1, -1}, {3, -1}, {3, 0}, {0, 0}, {0, 3}, {-1, 3}});
    Frame();

    std::array<Collider2D*, 8> out{};
    QueryFilter2D solid;
    EXPECT_EQ(Physics2D::OverlapBox({0.75f, 0}, {1, 1}, 0, out, solid), 3);  // a, b, L
    QueryFilter2D all = solid;
    all.includeTriggers = true;
    EXPECT_EQ(Physics2D::OverlapBox({0.75f, 0}, {1, 1}, 0, out, all), 4);
    EXPECT_EQ(Physics2D::OverlapCircle({0.75f, 0}, 0.3f, out, all), 4);
    // A full buffer stops the search without writing past its end.
    std::array<Collider2D*, 3> two{};
    two[2] = nullptr;
    EXPECT_EQ(Physics2D::OverlapBox({0.75f, 0}, {1, 1}, 0, std::span<Collider2D*>(two.data(), 2), all), 2);
    EXPECT_EQ(two[2], nullptr);
    // Boxes turned by an angle; edges that only touch count.
    EXPECT_EQ(Physics2D::OverlapBox({5.5f, 0}, {1, 1}, 45, out, solid), 0);
    EXPECT_EQ(Physics2D::OverlapBox({8.5f, 0}, {1, 1}, 0, out, solid), 1);
    EXPECT_NE(Physics2D::OverlapPoint({10, 0}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({0.5f, 0.5f}, PhysicsLayers::MaskOf(PhysicsLayers::kCollectible)),
              nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({0.5f, 0.5f}, out, all), 3);  // a, b (on its edge) and the coin
    // The notch of the L is empty.
    EXPECT_EQ(Physics2D::OverlapPoint({2.0f, 2.0f}), nullptr);
    EXPECT_EQ(Physics2D::OverlapCircle({2.0f, 2.0f}, 0.4f, out, solid), 0);
}

}  // namespace
}  // namespace vorlin::testing_physics
