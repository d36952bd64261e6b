// Steady playback costs no heap memory per frame: sources playing, looping, fading and the
// mixer ramping, with and without an output device.
#include "tests/support/CountingAllocator.h"
#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "tests/audio/AudioTestSupport.h"

using vorlin::testing::HeapAllocations;

namespace vorlin::testing {
namespace {

// Takes the difference of a running counter, so allocations made before the call don't matter.
long AllocationsDuring(int frames) {
    const long long allocationsBefore = HeapAllocations();
    for (int i = 0; i < frames; ++i) Application::Instance().RunFrame(1.0f / 60.0f);
    return HeapAllocations() - allocationsBefore;
}

TEST(FrameAllocationTest, PlayingFadingAndMixingAllocateNothingPerFrame) {
    for (bool device : {false, true}) {
        SCOPED_TRACE(device ? "loopback" : "silent");
        Application::Instance().Reset();
        AudioEngine& engine = AudioEngine::Instance();
        if (device)
            ASSERT_TRUE(engine.UseLoopback(kTestRate, 1));
        else
            engine.UseSilent();
        engine.Mixer().AddGroup("SFX", "Master", "SFXVolume");
        // The clip lasts 15 frames of 1/60 s, far less than the 60 measured.
        auto clip = SineClip(440.0, 0.25, 0.2);
        std::vector<AudioSource*> sources;
        for (int i = 0; i < 40; ++i) {
            auto* s = Application::Instance().scene().CreateGameObject("s")->AddComponent<AudioSource>();
            s->SetClip(clip);
            s->SetOutputGroup("SFX");
            // Even sources loop and odd ones play once, so both kinds are in the measured scene.
            s->loop = i % 2 == 0;
            s->Play();
            sources.push_back(s);
        }
        // Allocations made once, on the first frames, fall here and stay out of the count.
        AllocationsDuring(5);  // warm up
        // The odd step picks looping and one-shot sources alike. Both fades are started before the
        // count, and their 2 s are 120 frames, so they are still running when the 60 measured
        // frames end.
        for (size_t i = 0; i < sources.size(); i += 3) sources[i]->FadeVolume(0.1f, 2.0f, AudioClock::Real);
        engine.Mixer().FadeFloat("SFXVolume", -12.0f, 2.0f, AudioClock::Game);
        EXPECT_EQ(AllocationsDuring(60), 0);
        // Render returns its samples in a vector, which allocates, so it comes after the count.
        if (device) engine.Render(2048);
        engine.Shutdown();
        Application::Instance().Reset();
    }
}

}  // namespace
}  // namespace vorlin::testing
