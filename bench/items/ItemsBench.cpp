// The cost of the pooled pick-ups: a frame with the whole pool present (most of it idle), moving
// the window of columns (one column shown, one recycled), and a cube's whole collection, with the
// heap allocations each makes.
#include <benchmark/benchmark.h>
#include "tests/support/CountingAllocator.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/io/Files.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/PhysicsLayers.h"
#include "engine/tween/Tweens.h"
#include "game/character/CharacterController.h"
#include "game/character/RiderWiring.h"
#include "game/core/FrameLoop.h"
#include "game/core/GameController.h"
#include "game/core/ItemSpawning.h"
#include "game/items/Collectible.h"
#include "game/items/CollectiblePool.h"
#include "game/items/ItemHooks.h"
#include "game/items/ItemsInstall.h"
#include "game/items/PickupTemplate.h"

using vorlin::testing::HeapAllocations;

using namespace vorlin;

namespace {

const PickupTemplate kCube("IceCube", nullptr, false, false);
constexpr int kRecordsPerColumn = 20;

// The controller, the frame loop, a rider standing still and the pool with `poolSize` objects,
// and `columns` columns of records laid out ahead.
struct PoolScene {
    // Records stand at recordsY: high above the rider, it touches none of them.
    PoolScene(int poolSize, int columns, bool withPool = true, float recordsY = 6.0f) {
        dir = std::filesystem::temp_directory_path() / "vorlin-items-bench";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        DataFolder::SetPath(dir.string());
        Log::SetEnabled(false);
        Application& app = Application::Instance();
        app.Reset();
        Tweens::Reset();
        app.headless = true;
        Scene& scene = app.scene();
        GameObject* controller = scene.CreateGameObject("GameController");
        controller->AddComponent<GameController>()->CleanRoot = scene.CreateGameObject("CleanRoot");
        FrameLoop& loop = InstallRiderSystems(*controller);
        if (withPool) {
            auto* pool = scene.CreateGameObject("CollectiblePool")->AddComponent<CollectiblePool>();
            pool->CollectiblePoolRoot = scene.CreateGameObject("CollectiblePoolRoot");
            ItemHooks& items = InstallItems(*controller, loop, nullptr).hooks;
            pool->BasePoolSize = poolSize;
            pool->PoolMaxSize = poolSize;
            items.PlaySound = [](std::string_view, float, float) {};
            items.PlaySoundOnce = [](std::string_view, float, float, float) {};
            items.Haptic = [](std::string_view) {};
        }
        Frame();
        GameObject* floor = scene.CreateGameObject("Floor");
        floor->transform().SetPosition({500.0f, -0.5f, 0.0f});
        floor->AddComponent<BoxCollider2D>(glm::vec2(1200.0f, 1.0f))->SetPhysicsLayer(PhysicsLayers::kFloor);
        GameController::Instance->GeneratePlayer({0.0f, 0.0f, 0.0f});
        if (!withPool) return;
        CollectiblePool& pool = *CollectiblePool::Instance;
        for (int c = 0; c < columns; ++c)
            for (int i = 0; i < kRecordsPerColumn; ++i)
                pool.CreateCollectible(
                    kCube, {10.0f * float(c) + 0.5f * float(i), recordsY + 0.1f * float(i), 0.0f});
    }
    ~PoolScene() {
        Application::Instance().Reset();
        Tweens::Reset();
        Log::SetEnabled(true);
        std::filesystem::remove_all(dir);
    }
    static void Frame() { Application::Instance().RunFrame(1.0f / 60.0f); }
    std::filesystem::path dir;
};

// A frame of the loop with the pool holding `poolSize` objects and `shown` columns of 20 pick-ups
// shown and spinning, the rest idle. Against poolSize 0: what the idle pool and the shown pick-ups
// cost.
void BM_FrameWithPool(benchmark::State& state) {
    const int poolSize = int(state.range(0));
    const int shown = int(state.range(1));
    PoolScene scene(poolSize, 8, poolSize > 0, 60.0f);
    if (poolSize > 0)
        for (int c = 0; c < shown; ++c) CollectiblePool::Instance->ActiveCollectibleForColumn(4 + c, true);
    for (int i = 0; i < 60; ++i) PoolScene::Frame();
    const long long before = HeapAllocations();
    long long frames = 0;
    for (auto _ : state) {
        PoolScene::Frame();
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(HeapAllocations() - before) / double(frames);
    state.counters["pooled"] = poolSize;
    state.counters["shown"] = shown * kRecordsPerColumn;
}
BENCHMARK(BM_FrameWithPool)
    ->Args({0, 0})
    ->Args({1000, 0})
    ->Args({1000, 4})
    ->Args({2000, 4})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3);

// Showing the next column and recycling the one four behind, as the window moves, and the frame
// that follows (its physics step takes the new triggers in). Compare with BM_FrameWithPool/1000.
void BM_MoveColumnWindow(benchmark::State& state) {
    constexpr int kColumns = 400;
    PoolScene scene(1000, kColumns, true, 60.0f);
    CollectiblePool& pool = *CollectiblePool::Instance;
    GameObject* rider = GameController::Instance->playerReference.Get();
    for (int c = 0; c < 4; ++c) pool.ActiveCollectibleForColumn(c, true);
    int column = 4;
    // Once around the level first, so that every object has been used.
    auto step = [&] {
        if (column >= kColumns) {
            pool.SetCollectiblesActive(false);
            column = 4;
            for (int c = 0; c < 4; ++c) pool.ActiveCollectibleForColumn(c, true);
        }
        rider->transform().SetPosition({10.0f * float(column - 2) + 9.9f, 0.0f, 0.0f});
        pool.ActiveCollectibleForColumn(column, true);
        pool.ActiveCollectibleForColumn(column - 4, false);
        PoolScene::Frame();
        ++column;
    };
    for (int i = 0; i < kColumns; ++i) step();
    const long long before = HeapAllocations();
    long long steps = 0;
    for (auto _ : state) {
        step();
        ++steps;
    }
    state.counters["allocs_per_step"] = double(HeapAllocations() - before) / double(steps);
    state.counters["records_per_column"] = kRecordsPerColumn;
}
BENCHMARK(BM_MoveColumnWindow)->Unit(benchmark::kMicrosecond)->Repetitions(3);

// A cube touched by the rider, flown into the bucket (or to the rider when it carries none),
// counted and gone: 61 frames.
void BM_CollectOneCube(benchmark::State& state) {
    PoolScene scene(1000, 40);
    if (state.range(0) == 0)
        GameController::Instance->playerReference->GetComponent<CharacterController>()->IceBucket = nullptr;
    CollectiblePool& pool = *CollectiblePool::Instance;
    Collider2D* body = GameController::Instance->playerReference->GetComponent<Collider2D>();
    int column = 20;
    long long collections = 0;
    long long allocations = 0;
    auto collect = [&](bool count) {
        if (column >= 40) {
            pool.SetCollectiblesActive(false);
            column = 20;
        }
        pool.ActiveCollectibleForColumn(column++, true);
        Collectible* c =
            pool.Collectibles[size_t(pool.LastInactiveColIndex - 1)]->GetComponent<Collectible>();
        const long long before = HeapAllocations();
        c->OnTriggerEnter2D(*body);
        for (int f = 0; f < 61; ++f) PoolScene::Frame();
        if (count) {
            allocations += HeapAllocations() - before;
            ++collections;
        }
    };
    for (int i = 0; i < 40; ++i) collect(false);
    for (auto _ : state) collect(true);
    state.counters["allocs_per_collection"] = double(allocations) / double(collections);
    state.counters["bucket"] = double(state.range(0));
}
BENCHMARK(BM_CollectOneCube)->Arg(1)->Arg(0)->Iterations(100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
