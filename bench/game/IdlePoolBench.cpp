// A frame of bot play with a pool of idle objects beside the usual live set: 1,000 and 16,000
// pooled objects (each a behaviour, a renderer and a collider, deactivated) should cost the same.
#include <benchmark/benchmark.h>

#include "bench/game/PlaySession.h"
#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

using namespace vorlin;

namespace {
struct Spinner : Component {
    float angle = 0.0f;
    void Update() override { angle += 1.0f; }
    void LateUpdate() override { angle *= 0.5f; }
};
}  // namespace

static void BM_PlayFrameBesideIdlePool(benchmark::State& state) {
    PlaySession session(1);
    if (!session.StartGame()) {
        state.SkipWithError("the game scene did not start");
        return;
    }
    Scene& scene = Application::Instance().scene();
    GameObject* root = scene.CreateGameObject("IdlePool");
    const auto mesh = Mesh::Quad();
    for (int i = 0; i < int(state.range(0)); ++i) {
        GameObject* go = scene.CreateGameObject("Pooled", &root->transform());
        go->transform().SetPosition({float(i % 100), -50.0f - float(i / 100), 0.0f});
        go->AddComponent<Spinner>();
        go->AddComponent<MeshRenderer>()->mesh = mesh;
        go->AddComponent<BoxCollider2D>(glm::vec2(1.0f));
        go->SetActive(false);
    }
    for (int i = 0; i < 600; ++i) session.Frame();  // the first level under way
    for (auto _ : state) session.Frame();
    state.counters["objects"] = double(scene.ObjectCount());
}
BENCHMARK(BM_PlayFrameBesideIdlePool)
    ->ArgName("pooled")
    ->Arg(1000)
    ->Arg(16000)
    ->Iterations(3000)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
