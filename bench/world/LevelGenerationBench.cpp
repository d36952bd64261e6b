// Cost of building one level while the start screen shows: the previous level is cleared (its
// objects go at the end of the frame, outside the measure) and the new grid, its pick-up records
// and its obstacles are made. With the backdrop, also the decor and the look of the level, every
// build in another mini world than the one before.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/io/Files.h"
#include "engine/io/Settings.h"
#include "engine/physics2d/Physics2D.h"
#include "game/content/WorldContent.h"
#include "game/decor/DecorInstall.h"
#include "game/items/CollectiblePool.h"
#include "game/world/WorldBuilder.h"
#include "game/world/WorldHost.h"

namespace {

using namespace vorlin;

struct World {
    explicit World(bool decor = false) {
        Log::SetEcho(false);
        Application::Instance().Reset();
        std::string error;
        if (!WorldContentLoaded() && !LoadWorldContentFrom(std::string(VORLIN_ASSETS_DIR) + "/data", error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::abort();
        }
        Scene& scene = Application::Instance().scene();
        if (decor) {
            // The settings store writes into a folder of its own.
            dataDir = std::filesystem::temp_directory_path() / ("vorlin-bench-" + std::to_string(::getpid()));
            std::filesystem::create_directories(dataDir);
            DataFolder::SetPath(dataDir.string());
            Settings::Reload();
            if (!InstallDecor(scene)) std::abort();
        }
        scene.CreateGameObject("CollectiblePool")->AddComponent<CollectiblePool>();
        GameObject* go = scene.CreateGameObject("WorldBuilder");
        go->SetActive(false);
        wb = go->AddComponent<WorldBuilder>();
        auto h = std::make_unique<StandaloneWorldHost>();
        host = h.get();
        wb->SetHost(std::move(h));
        ApplyWorldContent(*wb);
        if (decor) WireDecorToWorld(wb->hooks);
        go->SetActive(true);
    }
    ~World() {
        Application::Instance().Reset();
        if (!dataDir.empty()) std::filesystem::remove_all(dataDir);
    }
    std::filesystem::path dataDir;
    WorldBuilder* wb = nullptr;
    StandaloneWorldHost* host = nullptr;
};

void BM_GenerateLevel(benchmark::State& state) {
    World world;
    const int level = int(state.range(0));
    world.host->levelIdx = level;
    size_t chunks = 0;
    for (auto _ : state) {
        world.wb->GenerateNextLevel(level);
        state.PauseTiming();
        chunks = 0;
        for (const auto& row : world.wb->_curChunks) chunks += row.size();
        Application::Instance().RunFrame(1.0f / 60.0f);  // end of frame: the old level goes
        state.ResumeTiming();
    }
    state.counters["chunks"] = double(chunks);
    state.counters["records"] = double(CollectiblePool::Instance->RecordCount());
    state.counters["obstacles"] = double(world.wb->Obstacles.size());
}
// Level 12 (early), 40 (middle), 81 (full size: five floors of forty columns), 300 (late).
BENCHMARK(BM_GenerateLevel)->Arg(12)->Arg(40)->Arg(81)->Arg(300)->Unit(benchmark::kMillisecond);

// Levels 10, 20, 30, ... in turn: each build makes the backdrop and applies another look.
void BM_GenerateLevelInNewWorld(benchmark::State& state) {
    World world(true);
    int level = 10;
    for (auto _ : state) {
        level = level >= 90 ? 10 : level + 10;
        world.host->levelIdx = level;
        world.wb->GenerateNextLevel(level);
        state.PauseTiming();
        Application::Instance().RunFrame(1.0f / 60.0f);  // the old level and backdrop go
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GenerateLevelInNewWorld)->Unit(benchmark::kMillisecond);

// The rider's ground query on a built level: a circle of radius 0.25 cast 100 units down against
// "Floor" and "Ramp" within the rider's depth band, from points spread along the level.
void BM_CircleCastOnLevel(benchmark::State& state) {
    World world;
    world.host->levelIdx = 81;
    world.wb->GenerateNextLevel(81);
    Application::Instance().RunFrame(1.0f / 60.0f);
    const uint32_t mask =
        PhysicsLayers::MaskOf(PhysicsLayers::kFloor) | PhysicsLayers::MaskOf(PhysicsLayers::kRamp);
    const float length = world.wb->_maxXPosition;
    const float top = world.wb->FloorHeight * float(world.wb->_curChunks.size());
    int i = 0, hits = 0;
    for (auto _ : state) {
        const float x = std::fmod(float(i) * 7.31f, length);
        const float y = std::fmod(float(i) * 3.17f, top) + 1.0f;
        ++i;
        const RaycastHit2D hit =
            Physics2D::CircleCast({x, y}, 0.25f, {0.0f, -1.0f}, 100.0f, mask, -2.5f, 2.5f);
        hits += hit ? 1 : 0;
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hitShare"] = double(hits) / double(std::max(i, 1));
}
BENCHMARK(BM_CircleCastOnLevel)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
