// Steady use allocates nothing: casts, overlaps, polygon rebuilds and world steps with moving
// colliders and triggers. Heap allocations are counted by replacing operator new for this binary.
#include "tests/support/CountingAllocator.h"
#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/GameObject.h"
#include "tests/physics/PhysicsFixture.h"

using vorlin::testing::HeapAllocations;

namespace vorlin::testing_physics {
namespace {

using Allocations = PhysicsTest;

// Builds a long course, plays the same kind of frame 600 times and counts heap allocations over
// the second half only. Each frame moves colliders, rebuilds a polygon, runs the queries and steps
// the world.
TEST_F(Allocations, SteadyQueriesRebuildsAndStepsAllocateNothing) {
    for (int i = 0; i < 200; ++i) {
        Box("floor", {float(i) * 10.0f, 0, 0}, {10, 1});
        Circle("coin", {float(i) * 10.0f, 2, 0}, 0.5f, true, PhysicsLayers::kCollectible);
    }
    GameObject* rider = Object("rider", {0, 2, 0});
    // The rider moves at the height of the coins, so it enters and leaves a trigger every 100
    // frames.
    rider->AddComponent<BoxCollider2D>(glm::vec2(0.5f, 1.0f))->SetPhysicsLayer(PhysicsLayers::kPlayer);
    rider->AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
    auto* ramp = Object("ramp", {0, 0, 0})->AddComponent<PolygonCollider2D>();
    ramp->SetPhysicsLayer(PhysicsLayers::kRamp);
    GameObject* lift = Object("lift", {5, 5, 0});
    // The lift has a collider but no body, so its motion comes from the transform alone.
    lift->AddComponent<BoxCollider2D>(glm::vec2(2, 0.5f));

    // Overlaps write into this fixed array, so their results need no heap memory.
    Collider2D* found[8];
    const uint32_t mask = PhysicsLayers::GetMask({"Floor", "Ramp"});
    auto play = [&](int frame) {
        const float x = 0.1f * float(frame);
        rider->transform().SetPosition({x, 2, 0});
        lift->transform().SetPosition({5, 5 + std::sin(0.1f * float(frame)), 0});
        // A ramp segment that grows, bending its joint one way then the other (1 or 2 pieces).
        const float len = 0.5f + 0.01f * float(frame % 50), bend = frame % 2 ? 0.4f : -0.4f;
        const glm::vec2 s(x + 1, 1), e = s + glm::vec2(len, 0.1f);
        // The segment climbs at most about 0.2 radians (0.1 over 0.5), so a bend of 0.4 either way
        // puts the joint's lower point on opposite sides in turn.
        const glm::vec2 d = glm::normalize(e - s), n(-d.y, d.x), pn(-std::sin(bend), std::cos(bend));
        ramp->SetPoints({e - n * 0.3f, s - n * 0.3f, s - pn * 0.3f, s, e});
        Physics2D::CircleCast({x, 2.7f}, 0.25f, {0, -1}, 100.0f, mask, -2.5f, 2.5f);
        Physics2D::CircleCast({x, 2.7f}, 0.25f, {0, 1}, 10.0f, PhysicsLayers::GetMask({"Floor"}), -2.5f,
                              2.5f);
        Physics2D::BoxCast({x, 3}, {1, 0.5f}, 0, {1, 0}, 0.5f, PhysicsLayers::GetMask({"Floor"}));
        Physics2D::BoxCast({x, 3}, {1, 1.5f}, 0, {1, 0}, 1.0f, PhysicsLayers::GetMask({"Ramp"}));
        Physics2D::OverlapBox({x, 3}, {0.5f, 0.5f}, 0, found, PhysicsLayers::GetMask({"Ramp"}));
        Physics2D::OverlapCircle({x, 2}, 1.5f, found);
        Physics2D::Raycast({x, 5}, {0, -1}, 10.0f);
        Frame();
    };
    // The ramp's shape repeats every 50 frames, so 300 frames go through each size several times.
    for (int frame = 0; frame < 300; ++frame) play(frame);  // warm up: buffers reach their sizes
    const long before = HeapAllocations();
    for (int frame = 300; frame < 600; ++frame) play(frame);
    // The rider covers x = 30 to 60 here, so new floors and coins are met, but no buffer may have
    // to grow for them.
    EXPECT_EQ(HeapAllocations() - before, 0);
}

}  // namespace
}  // namespace vorlin::testing_physics
