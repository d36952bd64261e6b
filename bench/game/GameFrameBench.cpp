// A rendered frame of the game scene with the bot playing, offscreen, at the window's default
// size and at a phone's. The software rasteriser runs on this thread (LP_NUM_THREADS=0 unless
// set), so the CPU time per frame includes its pixels; every frame is finished before the next.
// The third argument shows (1) or hides (0) the backdrop, whose cost is the difference.
// BM_BackdropCost shows and hides it on alternate frames, so both halves see the same load on a
// shared machine; backdrop_ms is the difference of the two medians of thread CPU time.
// BM_PartCost does the same for one part of the frame: the sky, the UI, or the renderers whose
// first material has a given shader.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "bench/game/PlaySession.h"
#include "engine/core/GameObject.h"
#include "engine/debug/CommandRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/ui/Canvas.h"
#include "game/decor/DecorBuilder.h"

using namespace vorlin;

static void BM_RenderedGameFrame(benchmark::State& state) {
    setenv("LP_NUM_THREADS", "0", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    PlaySession session(1, int(state.range(0)), int(state.range(1)));
    if (!session.StartGame()) {
        state.SkipWithError("the game scene did not start");
        return;
    }
    if (state.range(2) == 0 && DecorBuilder::Instance) DecorBuilder::Instance->gameObject().SetActive(false);
    for (int i = 0; i < 600; ++i) session.Frame();  // the first level under way
    if (const char* hide = std::getenv("DECOR_HIDE"); hide && DecorBuilder::Instance) {
        std::vector<Transform*> stack{&DecorBuilder::Instance->transform()};
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            if (std::strstr(hide, t->gameObject().name.c_str())) t->gameObject().SetActive(false);
            if (std::getenv("DECOR_UNLIT") && t->gameObject().name == "Silhouettes")
                for (auto& m : t->gameObject().GetComponent<MeshRenderer>()->sharedMaterials)
                    m->SetShader(Shader::Find(std::getenv("DECOR_UNLIT")));
            for (Transform* c : t->Children()) stack.push_back(c);
        }
    }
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
    ->Args({540, 960, 1})
    ->Args({540, 960, 0})
    ->Args({1080, 1920, 1})
    ->Iterations(600)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

static double ThreadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

static double Median(std::vector<double>& v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
}

static void BM_BackdropCost(benchmark::State& state) {
    setenv("LP_NUM_THREADS", "0", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    PlaySession session(int(state.range(0)), 540, 960);
    if (!session.StartGame(2000, state.range(1) == 0) || !DecorBuilder::Instance) {
        state.SkipWithError("the game scene did not start");
        return;
    }
    if (state.range(2) != 0) CommandRegistry::Instance().Execute("BonusLevel");
    for (int i = 0; i < 600; ++i) session.Frame();
    glFinish();
    std::vector<double> shown, hidden;
    shown.reserve(4096);
    hidden.reserve(4096);
    // Its renderers are switched, not its objects: the pieces keep their place and their state.
    std::vector<MeshRenderer*> renderers;
    DecorBuilder::Instance->gameObject().GetComponentsInChildren<MeshRenderer>(renderers, true);
    // DECOR_PART="Silhouettes Cloud" narrows the switch to the renderers of those objects.
    if (const char* part = std::getenv("DECOR_PART"))
        std::erase_if(renderers,
                      [part](MeshRenderer* r) { return !std::strstr(part, r->gameObject().name.c_str()); });
    for (auto _ : state) {
        for (bool on : {true, false}) {
            for (MeshRenderer* r : renderers) r->SetEnabled(on);
            const double t0 = ThreadMs();
            session.Frame();
            glFinish();
            (on ? shown : hidden).push_back(ThreadMs() - t0);
        }
    }
    for (MeshRenderer* r : renderers) r->SetEnabled(true);
    const double s = Median(shown), h = Median(hidden);
    state.counters["shown_ms"] = s;
    state.counters["hidden_ms"] = h;
    state.counters["backdrop_ms"] = s - h;
}
// Every look in play (second argument 0): level indices 1, 11, ..., 81 are the nine mini worlds'
// looks, and a third argument 1 plays the bonus level. Levels 1 and 31 (night spires, with the
// aurora and stars) also on the start screen (1), whose camera looks back to the left.
BENCHMARK(BM_BackdropCost)
    ->Args({1, 0, 0})
    ->Args({11, 0, 0})
    ->Args({21, 0, 0})
    ->Args({31, 0, 0})
    ->Args({41, 0, 0})
    ->Args({51, 0, 0})
    ->Args({61, 0, 0})
    ->Args({71, 0, 0})
    ->Args({81, 0, 0})
    ->Args({5, 0, 1})
    ->Args({1, 1, 0})
    ->Args({31, 1, 0})
    ->Iterations(400)
    ->Unit(benchmark::kMillisecond);

static void PartCost(benchmark::State& state, const std::string& part) {
    setenv("LP_NUM_THREADS", "0", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    PlaySession session(1, 540, 960);
    if (!session.StartGame()) {
        state.SkipWithError("the game scene did not start");
        return;
    }
    for (int i = 0; i < 600; ++i) session.Frame();
    glFinish();
    std::vector<Renderer*> renderers;
    for (Renderer* r : Renderer::All()) {
        const auto& m = r->sharedMaterials;
        if (r->isActiveAndEnabled() && !m.empty() && m[0] && m[0]->shader()->name() == part)
            renderers.push_back(r);
    }
    const std::vector<Canvas*> canvases = Canvas::RootCanvasesInOrder();
    const auto sky = RenderSettings::skybox;
    std::vector<double> shown, hidden;
    shown.reserve(4096);
    hidden.reserve(4096);
    for (auto _ : state) {
        for (bool on : {true, false}) {
            if (part == "sky")
                RenderSettings::skybox = on ? sky : nullptr;  // the camera clears to its colour instead
            else if (part == "ui")
                for (Canvas* c : canvases) c->SetEnabled(on);
            else
                for (Renderer* r : renderers) r->SetEnabled(on);
            const double t0 = ThreadMs();
            session.Frame();
            glFinish();
            (on ? shown : hidden).push_back(ThreadMs() - t0);
        }
    }
    RenderSettings::skybox = sky;
    const double s = Median(shown), h = Median(hidden);
    state.counters["renderers"] = double(renderers.size());
    state.counters["shown_ms"] = s;
    state.counters["hidden_ms"] = h;
    state.counters["part_ms"] = s - h;
}

int main(int argc, char** argv) {
    for (const char* part : {"sky", "ui", "Lit", "Vorlin/Ramp", "Decor/Backdrop", "Decor/Glow"})
        benchmark::RegisterBenchmark((std::string("BM_PartCost/") + part).c_str(), PartCost,
                                     std::string(part))
            ->Iterations(300)
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
