// A rendered frame of the game scene with the bot playing, offscreen, at the window's default
// size and at a phone's. The software rasteriser runs on this thread (LP_NUM_THREADS=0 unless
// set), so the CPU time per frame includes its pixels; every frame is finished before the next.
// The third argument shows (1) or hides (0) the backdrop, whose cost is the difference.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/game/PlaySession.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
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

BENCHMARK_MAIN();
