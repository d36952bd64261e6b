// One frame of play with the bot playing, through the real loop, and the heap allocations it
// makes. The level is played from its start; when it ends the bot starts the next one.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "app/autoplay/Autoplay.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "game/character/RiderWiring.h"
#include "game/core/FrameLoop.h"
#include "game/core/GameController.h"
#include "game/core/GameScene.h"

namespace {
std::atomic<long long> g_allocations{0};
}  // namespace

// The replaced operators pair malloc with free on purpose; GCC cannot see that through inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace vorlin;

static void BM_PlayFrameWithBot(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / "vorlin-play-bench";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    DataFolder::SetPath(dir.string());
    Log::SetEnabled(false);
    Application& app = Application::Instance();
    app.Reset();
    app.headless = true;
    RegisterGameScenes(app.scene());
    app.scene().LoadScene(0);
    app.RunFrame(1.0f / 60.0f);
    if (GameController::Instance && !FrameLoop::Instance) InstallRiderSystems(GameController::Instance->gameObject());
    InstallAutoplay();
    for (int i = 0; i < 600; ++i) app.RunFrame(1.0f / 60.0f);  // start-up, the first level under way

    long long frames = 0, playing = 0;
    const long long before = g_allocations.load();
    for (auto _ : state) {
        app.RunFrame(1.0f / 60.0f);
        ++frames;
        if (GameController::Instance && GameController::Instance->IsLevelPlaying) ++playing;
    }
    const long long allocations = g_allocations.load() - before;
    state.counters["allocs_per_frame"] = frames ? double(allocations) / double(frames) : 0.0;
    state.counters["playing_ratio"] = frames ? double(playing) / double(frames) : 0.0;
    state.counters["end_lines"] = AutoplayStatistics().endLinesReached;
    RemoveAutoplay();
    app.Reset();
    Log::SetEnabled(true);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PlayFrameWithBot)->Iterations(3000)->Repetitions(3)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
