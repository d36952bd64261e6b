// Cost of one tween pass with 200 tweens running, and heap allocations per pass (counted by
// replacing operator new): both must stay flat in steady play.
#include "tests/support/CountingAllocator.h"
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"

using vorlin::testing::HeapAllocations;

using namespace vorlin;

namespace {

constexpr int kTweens = 200;
constexpr float kFrame = 1.0f / 60.0f;

// Each benchmark must start here, because tweens, scene and clock are shared by the whole process.
// The endless tweens of the benchmark before still refer to its destroyed vectors, so no Update
// may run between its return and Tweens::Reset. The tweens are also reset before the objects they
// move.
void Prepare() {
    Tweens::Reset();
    Application::Instance().Reset();
    Time::Reset();
    Tweens::SetTweensCapacity(200, 200);
}

// Runs passes and reports the time per pass and the allocations per pass.
void RunPasses(benchmark::State& state) {
    // Sixty passes of 1/60 s make one second of tween time, which keeps the cost of first passes
    // out of the measure.
    for (int i = 0; i < 60; ++i) Tweens::Update(kFrame, kFrame);  // every tween has started
    const long before = HeapAllocations();
    for (auto _ : state) Tweens::Update(kFrame, kFrame);
    // An average, so rare allocations show as fractions: 50 over 1000 passes gives 0.05.
    state.counters["allocs/pass"] =
        benchmark::Counter(double(HeapAllocations() - before) / double(state.iterations()));
    state.counters["tweens"] = Tweens::ActiveTweens();
}

void BM_FloatTweens(benchmark::State& state) {
    Prepare();
    std::vector<float> values(kTweens, 0.0f);
    // The lambdas hold the vector by reference and the index by value, so values must keep its
    // size and outlive the passes. Endless loops keep all 200 tweens running; one way takes 0.7 s,
    // or 42 passes.
    for (size_t i = 0; i < values.size(); ++i)
        Tweens::To([&values, i] { return values[i]; }, [&values, i](float v) { values[i] = v; }, 1.0f, 0.7f)
            .SetLoops(-1, LoopType::Yoyo)
            .SetEase(Ease::InOutQuad);
    RunPasses(state);
    benchmark::DoNotOptimize(values.data());
}
BENCHMARK(BM_FloatTweens);

void BM_TransformTweens(benchmark::State& state) {
    Prepare();
    Scene& scene = Application::Instance().scene();
    for (int i = 0; i < kTweens; ++i) {
        Transform& t = scene.CreateGameObject("mover")->transform();
        // The remainder shares the work evenly: 200 movers give 50 of each of the four kinds. All
        // loop for ever, so none drops out during the measure.
        switch (i % 4) {
            case 0:
                Tweens::MoveY(t, 5.0f, 1.0f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::Linear);
                break;
            case 1:
                Tweens::LocalRotate(t, {0, 0, 180}, 0.5f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::OutBack);
                break;
            case 2:
                Tweens::Scale(t, 1.2f, 0.3f).SetLoops(-1, LoopType::Yoyo);
                break;
            default:
                Tweens::PunchRotation(t, {6, 6, 6}, 0.5f, 10, 1.0f).SetLoops(-1);
                break;
        }
    }
    RunPasses(state);
}
BENCHMARK(BM_TransformTweens);

// 100 looping sequences of two tweens each: 200 tweens driven through their sequences.
void BM_SequencedTweens(benchmark::State& state) {
    Prepare();
    std::vector<float> values(kTweens, 0.0f);
    int calls = 0;
    // Each step takes two neighbouring values: i = 0 drives values 0 and 1, and i = 198 drives 198
    // and 199, which makes 100 sequences.
    for (int i = 0; i < kTweens; i += 2) {
        // The inner lambdas refer to the vector itself and copy k, so they stay valid after this
        // helper goes out of scope at the end of the loop step.
        auto on = [&values](size_t k, float end, float d) {
            return Tweens::To([&values, k] { return values[k]; }, [&values, k](float v) { values[k] = v; },
                              end, d);
        };
        Sequence s = Tweens::NewSequence();
        // The joined tween lasts 0.08 s, half of the appended one. The longer, 0.16 s, is 9.6
        // passes, so loop ends keep falling inside the measured passes.
        s.Append(on(size_t(i), 1.0f, 0.16f))
            .Join(on(size_t(i + 1), 2.0f, 0.08f))
            .AppendCallback([&calls] { ++calls; })
            .SetLoops(-1);
    }
    RunPasses(state);
    benchmark::DoNotOptimize(calls);
}
BENCHMARK(BM_SequencedTweens);

// Steady play: each pass also starts a punch, a sequence and a delayed call and kills some.
void BM_StartingAndRunning(benchmark::State& state) {
    Prepare();
    Scene& scene = Application::Instance().scene();
    std::vector<Transform*> objects;
    for (int i = 0; i < 20; ++i) objects.push_back(&scene.CreateGameObject("button")->transform());
    // These 150 endless tweens are the steady background; the short-lived ones started in play
    // come on top.
    std::vector<float> values(150, 0.0f);
    for (size_t i = 0; i < values.size(); ++i)
        Tweens::To([&values, i] { return values[i]; }, [&values, i](float v) { values[i] = v; }, 1.0f, 0.5f)
            .SetLoops(-1, LoopType::Yoyo);
    long frame = 0, fired = 0;
    auto play = [&] {
        // Objects are taken in turn, so one comes round again after 20 passes, or 0.33 s, longer
        // than the 0.2 s punch and the 0.1 s scale given to it.
        Transform& t = *objects[size_t(frame % 20)];
        Tweens::PunchScale(t, glm::vec3(-0.2f), 0.2f, 0, 0.0f);
        Sequence s = Tweens::NewSequence();
        s.Append(Tweens::Scale(t, 1.1f, 0.1f)).AppendCallback([&fired] { ++fired; }).SetUpdate(true);
        Tweens::DelayedCall(0.2f, [&fired] { ++fired; });
        // Every tenth pass kills by target, moving on one object each time: frame 0 takes object
        // 0, frame 10 object 1, frame 190 object 19 and frame 200 object 0 again.
        if (frame % 10 == 0) Tweens::Kill(objects[size_t((frame / 10) % 20)]);
        ++frame;
        Tweens::Update(kFrame, kFrame);
    };
    // RunPasses does not fit, as its passes start nothing. Two seconds of play are far longer than
    // the 0.2 s of the longest short tween, so starts and ends are in balance when counting
    // begins. The frame number carries on from 120 into the measured loop.
    for (int i = 0; i < 120; ++i) play();
    const long before = HeapAllocations();
    for (auto _ : state) play();
    state.counters["allocs/pass"] =
        benchmark::Counter(double(HeapAllocations() - before) / double(state.iterations()));
    state.counters["tweens"] = Tweens::ActiveTweens();
    // Using the count keeps the callbacks' work from being optimised away.
    benchmark::DoNotOptimize(fired);
}
BENCHMARK(BM_StartingAndRunning);

}  // namespace

BENCHMARK_MAIN();
