// The 2D queries the rider asks every frame, against a level-sized world of static boxes; the
// ramp's five-point polygon rebuilt as it follows the finger; a world step with a moving trigger
// among collectibles; a second of falling ice pieces. Heap allocations per call are counted by
// replacing operator new.
#include "tests/support/CountingAllocator.h"
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/PolygonCollider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics3d/Collider3D.h"
#include "engine/physics3d/Physics3D.h"
#include "engine/physics3d/Rigidbody3D.h"

using vorlin::testing::HeapAllocations;

using namespace vorlin;

namespace {

constexpr float kFloorHeight = 8.0f;
constexpr int kFloors = 12;
constexpr int kChunksPerFloor = 100;

Scene& TheScene() {
    return Application::Instance().scene();
}

// 12 floors of 100 chunks, each chunk a floor slab, a block and two small ledges: 4800 boxes.
void BuildLevel() {
    Application::Instance().Reset();
    for (int f = 0; f < kFloors; ++f)
        for (int c = 0; c < kChunksPerFloor; ++c) {
            const float x = float(c) * 10.0f, y = float(f) * kFloorHeight;
            auto add = [&](glm::vec2 p, glm::vec2 size) {
                GameObject* go = TheScene().CreateGameObject("block");
                go->transform().SetPosition({p.x, p.y, 0.0f});
                go->AddComponent<BoxCollider2D>(size)->SetPhysicsLayer(PhysicsLayers::kFloor);
            };
            add({x, y - 0.5f}, {10.0f, 1.0f});
            add({x + 2.0f, y + 1.0f}, {2.0f, 2.0f});
            add({x - 3.0f, y + 3.0f}, {1.0f, 0.3f});
            add({x + 4.0f, y + 5.0f}, {1.5f, 0.3f});
        }
    Physics2D::Simulate(0.02f);
}

template <typename F>
void Measure(benchmark::State& state, F&& body) {
    long allocations = 0;
    int i = 0;
    for (auto _ : state) {
        const long before = HeapAllocations();
        body(i++);
        allocations += HeapAllocations() - before;
    }
    state.counters["allocs_per_call"] = benchmark::Counter(double(allocations) / double(state.iterations()));
}

// The rider's ground probe: radius 0.25, 100 units down, "Floor" and "Ramp", depth band.
void BM_GroundCircleCast(benchmark::State& state) {
    BuildLevel();
    const uint32_t mask = PhysicsLayers::GetMask({"Floor", "Ramp"});
    Measure(state, [&](int i) {
        const float x = float(i % 997) * 1.003f, y = float(1 + i % kFloors) * kFloorHeight - 6.3f;
        benchmark::DoNotOptimize(Physics2D::CircleCast({x, y}, 0.25f, {0, -1}, 100.0f, mask, -2.5f, 2.5f));
    });
    state.counters["colliders"] = Physics2D::ActiveColliderCount();
    Application::Instance().Reset();
}
BENCHMARK(BM_GroundCircleCast);

// The front check: a 1 x 0.5 box half a unit ahead.
void BM_FrontBoxCast(benchmark::State& state) {
    BuildLevel();
    const uint32_t mask = PhysicsLayers::GetMask({"Floor"});
    Measure(state, [&](int i) {
        const float x = float(i % 997) * 1.003f, y = float(i % kFloors) * kFloorHeight + 1.0f;
        benchmark::DoNotOptimize(Physics2D::BoxCast({x, y}, {1.0f, 0.5f}, 0.0f, {1, 0}, 0.5f, mask));
    });
    Application::Instance().Reset();
}
BENCHMARK(BM_FrontBoxCast);

void BM_OverlapBoxAll(benchmark::State& state) {
    BuildLevel();
    Collider2D* results[16];
    Measure(state, [&](int i) {
        const float x = float(i % 997) * 1.003f, y = float(i % kFloors) * kFloorHeight;
        benchmark::DoNotOptimize(Physics2D::OverlapBox({x, y}, {2.0f, 2.0f}, 0.0f, results));
    });
    Application::Instance().Reset();
}
BENCHMARK(BM_OverlapBoxAll);

// The scan for moved transforms when nothing moved (every step and every frame's first query).
void BM_SyncUnchangedLevel(benchmark::State& state) {
    BuildLevel();
    Measure(state, [&](int) { Physics2D::SyncTransforms(); });
    Application::Instance().Reset();
}
BENCHMARK(BM_SyncUnchangedLevel);

// The window of active columns moving on: a column of 40 colliders (and a few triggers) switched off
// and on again, with the step that follows.
void BM_ColumnToggle(benchmark::State& state) {
    BuildLevel();
    GameObject* rider = TheScene().CreateGameObject("rider");
    rider->AddComponent<BoxCollider2D>(glm::vec2(0.6f, 1.6f))->SetPhysicsLayer(PhysicsLayers::kPlayer);
    rider->AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
    GameObject* column = TheScene().CreateGameObject("column");
    for (int i = 0; i < 40; ++i) {
        GameObject* go = TheScene().CreateGameObject("block", &column->transform());
        go->transform().SetPosition({5000.0f + float(i % 4), float(i) * 2.0f, 0.0f});
        auto* box = go->AddComponent<BoxCollider2D>(glm::vec2(1.0f, 1.0f));
        box->SetPhysicsLayer(PhysicsLayers::kFloor);
        box->SetTrigger(i % 8 == 0);
    }
    Physics2D::Simulate(0.02f);
    Measure(state, [&](int) {
        column->SetActive(false);
        column->SetActive(true);
        Physics2D::Simulate(0.02f);
    });
    Application::Instance().Reset();
}
BENCHMARK(BM_ColumnToggle);

// The ramp polygon following the finger: end points move every call. Arg 0: a convex outline;
// arg 1: a joint bent the other way, which makes the outline concave (two convex pieces).
void BM_RampPolygonSetPoints(benchmark::State& state) {
    BuildLevel();
    GameObject* go = TheScene().CreateGameObject("Ramp");
    auto* poly = go->AddComponent<PolygonCollider2D>();
    poly->SetPhysicsLayer(PhysicsLayers::kRamp);
    const bool concave = state.range(0) == 1;
    glm::vec2 pts[5];
    Measure(state, [&](int i) {
        const float len = 0.5f + 0.001f * float(i & 511), h = 0.3f;
        const glm::vec2 s(20.0f, 4.0f), e = s + glm::vec2(len, 0.2f * len);
        const glm::vec2 d = glm::normalize(e - s), n(-d.y, d.x);
        const float a = concave ? 0.4f : -0.4f;  // direction of the previous segment's bend
        const glm::vec2 pn(-std::sin(a), std::cos(a));
        pts[0] = e - n * h;
        pts[1] = s - n * h;
        pts[2] = s - pn * h;
        pts[3] = s;
        pts[4] = e;
        poly->SetPoints(pts);
    });
    state.counters["has_shape"] = poly->HasShape();
    Application::Instance().Reset();
}
BENCHMARK(BM_RampPolygonSetPoints)->Arg(0)->Arg(1);

// One world step: the rider's collider moves through a row of 400 collectible triggers, on top of
// the level.
void BM_StepWithMovingRider(benchmark::State& state) {
    BuildLevel();
    for (int i = 0; i < 400; ++i) {
        GameObject* go = TheScene().CreateGameObject("coin");
        go->transform().SetPosition({float(i) * 2.5f, 2.0f, 0.0f});
        auto* c = go->AddComponent<CircleCollider2D>(1.0f);
        c->SetTrigger(true);
        c->SetPhysicsLayer(PhysicsLayers::kCollectible);
    }
    GameObject* rider = TheScene().CreateGameObject("rider");
    rider->AddComponent<BoxCollider2D>(glm::vec2(0.6f, 1.6f))->SetPhysicsLayer(PhysicsLayers::kPlayer);
    Physics2D::Simulate(0.02f);
    Measure(state, [&](int i) {
        rider->transform().SetPosition({float(i % 10000) * 0.1f, 2.0f, 0.0f});
        Physics2D::Simulate(0.02f);
    });
    Application::Instance().Reset();
}
BENCHMARK(BM_StepWithMovingRider);

// 30 ice pieces bursting off the bucket and falling onto a floor box: one 3D step.
void BM_IcePiecesStep(benchmark::State& state) {
    Application::Instance().Reset();
    GameObject* floor = TheScene().CreateGameObject("floor");
    floor->AddComponent<BoxCollider3D>(glm::vec3(40.0f, 1.0f, 10.0f));
    std::vector<Rigidbody3D*> pieces;
    for (int i = 0; i < 30; ++i) {
        GameObject* go = TheScene().CreateGameObject("piece");
        go->transform().SetPosition({float(i % 6) * 0.4f, 3.0f + float(i / 6) * 0.4f, 0.0f});
        auto* rb = go->AddComponent<Rigidbody3D>();
        rb->SetBox({0.3f, 0.3f, 0.3f});
        rb->AddForce({0.5f * float(i % 3 - 1), 2.0f, 0.3f}, ForceMode3D::Impulse);
        pieces.push_back(rb);
    }
    Measure(state, [&](int i) {
        if (i % 250 == 0)  // every 5 s of game time the pieces burst again
            for (Rigidbody3D* rb : pieces) {
                rb->transform().SetPosition({rb->transform().Position().x, 3.0f, 0.0f});
                rb->SetVelocity({0.0f, 3.0f, 0.0f});
            }
        Physics3D::Simulate(0.02f);
    });
    Application::Instance().Reset();
}
BENCHMARK(BM_IcePiecesStep);

}  // namespace

BENCHMARK_MAIN();
