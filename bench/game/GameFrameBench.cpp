// A rendered frame of the game scene with the bot playing, offscreen, at the window's default
// size and at a phone's. The software rasteriser runs on this thread (LP_NUM_THREADS=0 unless
// set), so the CPU time per frame includes its pixels; every frame is finished before the next.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>

#include "bench/game/PlaySession.h"
#include "engine/render/RenderSystem.h"

using namespace vorlin;

static void BM_RenderedGameFrame(benchmark::State& state) {
    setenv("LP_NUM_THREADS", "0", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    PlaySession session(1, int(state.range(0)), int(state.range(1)));
    if (!session.StartGame()) {
        state.SkipWithError("the game scene did not start");
        return;
    }
    for (int i = 0; i < 600; ++i) session.Frame();  // the first level under way
    glFinish();
    long long draws = 0, triangles = 0, frames = 0;
    for (auto _ : state) {
        session.Frame();
        glFinish();
        draws += session.Renderer()->stats().drawCalls;
        triangles += session.Renderer()->stats().triangles;
        ++frames;
    }
    state.counters["world_draws"] = double(draws) / double(frames ? frames : 1);
    state.counters["triangles"] = double(triangles) / double(frames ? frames : 1);
}
BENCHMARK(BM_RenderedGameFrame)
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->Iterations(600)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
