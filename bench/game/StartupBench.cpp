// Start-up to the first frame of the game scene: content loaded, the loading scene handed over,
// the game scene built and its first frame run; headless, and offscreen with GL.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "bench/game/PlaySession.h"

using namespace vorlin;

static void BM_StartupToFirstGameFrame(benchmark::State& state) {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    const bool rendered = state.range(0) != 0;
    // Later iterations find fonts and painted art already made by the first.
    std::unique_ptr<PlaySession> session;
    for (auto _ : state) {
        state.PauseTiming();  // tearing down is not start-up
        session.reset();
        state.ResumeTiming();
        session = std::make_unique<PlaySession>(1, rendered ? 540 : 0, rendered ? 960 : 0);
        if (!session->StartGame()) {
            state.SkipWithError("the game scene did not start");
            return;
        }
    }
}
BENCHMARK(BM_StartupToFirstGameFrame)
    ->ArgName("offscreen")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
