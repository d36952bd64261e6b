// Cost of drawing one frame of the demo scene offscreen (llvmpipe on this machine).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>

#include "bench/render/DemoScene.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"

using namespace vorlin;

// Heap allocations made by our code (and the driver) while drawing frames.
static std::atomic<long> g_allocations{0};
// Relaxed ordering is enough because only the total is read and no other data depends on it. A
// request for zero bytes asks malloc for one, since malloc(0) may return null, which would be
// taken for running out of memory here.
static void* CountedAllocate(size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new(size_t size) {
    return CountedAllocate(size);
}
void* operator new[](size_t size) {
    return CountedAllocate(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
// The sized forms are replaced too, so that every block from CountedAllocate goes back through
// std::free whichever delete is picked.
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
    std::free(p);
}

namespace {

// The window is made on the first call and then shared by all the benchmarks. Without one nothing
// can be measured, so a failure ends the process.
Window& TheWindow() {
    static std::unique_ptr<Window> window = [] {
        // The last argument, 0, keeps a video driver already set in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        WindowOptions o;
        o.vsync = false;
        std::string error;
        auto w = Window::Create(o, &error);
        if (!w) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::exit(1);
        }
        return w;
    }();
    return *window;
}

// blocks: mesh renderers; finish: wait for the rasteriser (the full cost) or only submit.
void FrameWithMeshes(benchmark::State& state, bool finish) {
    // The GL context must exist before the renderer is built and glFinish is called.
    TheWindow();
    Application& app = Application::Instance();
    app.Reset();
    bench::DemoOptions options;
    options.blocks = int(state.range(0));
    options.wholeTower = state.range(1) != 0;
    bench::BuildDemoScene(app.scene(), options);
    RenderSystem renderer;
    // The renderer is not added to the app as a system here, so OnRender is called directly.
    // glFinish then drains the warm-up work, which would otherwise be charged to the first
    // measured frame.
    app.RunFrame(1.0f / 60.0f);  // starts, first uploads
    renderer.OnRender();
    glFinish();
    double submit = 0.0;
    // Read after the warm-up, so that allocations made once for set-up stay out of news_per_frame.
    const long allocationsBefore = g_allocations.load();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        renderer.OnRender();
        // The clock stops before glFinish, so submit_ms covers OnRender alone, even in the run
        // whose benchmark time includes the wait.
        submit += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (finish) glFinish();
    }
    state.counters["news_per_frame"] =
        double(g_allocations.load() - allocationsBefore) / double(state.iterations());
    state.counters["draws"] = renderer.stats().drawCalls;
    state.counters["triangles"] = double(renderer.stats().triangles);
    state.counters["culled"] = renderer.stats().culled;
    // Seconds summed over all frames become milliseconds per frame: 0.25 s over 100 frames gives
    // 2.5.
    state.counters["submit_ms"] = submit / double(state.iterations()) * 1e3;
    app.Reset();
}

void BM_FrameGpuFinished(benchmark::State& state) {
    FrameWithMeshes(state, true);
}
void BM_FrameSubmitOnly(benchmark::State& state) {
    FrameWithMeshes(state, false);
}

}  // namespace

// Args: blocks, whole tower on screen (1) or the game's close view (0, most blocks culled).
BENCHMARK(BM_FrameGpuFinished)->Args({2000, 1})->Args({2000, 0})->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FrameSubmitOnly)->Args({2000, 1})->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_MAIN();
