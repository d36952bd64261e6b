// Rebuilding one drawn segment while it follows the finger: the shared arrays, the copy into the
// segment's mesh and the collision polygon. Counts heap allocations per rebuild.
#include "tests/support/CountingAllocator.h"
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Mesh.h"
#include "game/ramps/Ramp.h"
#include "game/ramps/RampGeometry.h"
#include "game/ramps/RampSkin.h"

// Heap allocations made while rebuilding.
using vorlin::testing::HeapAllocations;

using namespace vorlin;

namespace {

struct Chain {
    Ramp* previous = nullptr;
    Ramp* current = nullptr;
    Ramp* next = nullptr;
};

Ramp* MakeRamp(Scene& scene, glm::vec3 start, glm::vec3 end) {
    auto* r = scene.CreateGameObject("Ramp")->AddComponent<Ramp>();
    r->StartPos = start;
    r->EndPos = end;
    r->Init(RampSkins::Default(), 0, false, false, false, false, false);
    return r;
}

// A segment between two neighbours, so both joints are smoothed, as in a stroke.
Chain MakeChain(Scene& scene) {
    Chain c;
    c.previous = MakeRamp(scene, {-1, -0.2f, 0}, {0, 0, 0});
    c.current = MakeRamp(scene, {0, 0, 0}, {0.9f, 0.3f, 0});
    c.next = MakeRamp(scene, {0.9f, 0.3f, 0}, {1.8f, 0.7f, 0});
    c.current->PreviousRamp = c.previous;
    c.current->NextRamp = c.next;
    c.previous->NextRamp = c.current;
    c.next->PreviousRamp = c.current;
    return c;
}

void BM_RampRefresh(benchmark::State& state) {
    Application::Instance().Reset();
    Scene& scene = Application::Instance().scene();
    Chain c = MakeChain(scene);
    c.current->Refresh();
    long allocations = 0;
    int i = 0;
    for (auto _ : state) {
        // The finger moves a little every frame.
        c.current->EndPos = glm::vec3(0.9f, 0.3f + 0.001f * float(i & 63), 0.0f);
        ++i;
        const long before = HeapAllocations();
        c.current->Refresh();
        allocations += HeapAllocations() - before;
        benchmark::DoNotOptimize(c.current->mesh()->vertices().data());
    }
    state.counters["allocs_per_rebuild"] =
        benchmark::Counter(double(allocations) / double(state.iterations()));
    Application::Instance().Reset();
}
BENCHMARK(BM_RampRefresh);

void BM_RampGeometryOnly(benchmark::State& state) {
    RampShapeInput in;
    in.start = {0, 0, 0};
    in.hasPrevious = true;
    in.previousStart = {-1, -0.2f, 0};
    in.hasNext = true;
    in.nextEnd = {1.8f, 0.7f, 0};
    int i = 0;
    for (auto _ : state) {
        in.end = glm::vec3(0.9f, 0.3f + 0.001f * float(i++ & 63), 0.0f);
        RampGeometry::Build(in);
        benchmark::DoNotOptimize(RampGeometry::Vertices.data());
    }
}
BENCHMARK(BM_RampGeometryOnly);

}  // namespace

BENCHMARK_MAIN();
