// The engine's sound output rendered through OpenAL's loopback device: what reaches the
// output has the level and pitch the source and the mixer ask for.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/io/Files.h"
#include "tests/audio/AudioTestSupport.h"

namespace vorlin::testing {
namespace {

// No test here may reach a real sound card: OpenAL gets no playback driver at all.
const bool kNoPlaybackDrivers = [] { return setenv("ALSOFT_DRIVERS", "nosuchdriver", 1) == 0; }();

class LoopbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kNoPlaybackDrivers);
        Application::Instance().Reset();
        AudioEngine::Instance().Mixer().Reset();
        ASSERT_TRUE(AudioEngine::Instance().UseLoopback(kTestRate, 1));
        object = Application::Instance().scene().CreateGameObject("speaker");
        source = object->AddComponent<AudioSource>();
    }
    void TearDown() override {
        Application::Instance().Reset();
        AudioEngine::Instance().Shutdown();
    }
    // Runs one frame (so gains are applied) and renders a fifth of a second.
    std::vector<float> RenderAfterFrame() {
        Application::Instance().RunFrame(1.0f / 60.0f);
        return AudioEngine::Instance().Render(kTestRate / 5);
    }
    GameObject* object = nullptr;
    AudioSource* source = nullptr;
};

struct LevelCase {
    const char* what;
    float volume, pitch, groupDb;
    double expectedGain, expectedHz;
};

TEST_F(LoopbackTest, SourceVolumePitchAndGroupDecibelsReachTheOutput) {
    const LevelCase cases[] = {
        {"unity", 1.0f, 1.0f, 0.0f, 1.0, 440.0},
        {"half volume", 0.5f, 1.0f, 0.0f, 0.5, 440.0},
        {"an octave up", 1.0f, 2.0f, 0.0f, 1.0, 880.0},
        {"a fifth down, quieter", 0.8f, 2.0f / 3.0f, 0.0f, 0.8, 440.0 * 2.0 / 3.0},
        {"group at -6 dB", 1.0f, 1.0f, -6.0f, 0.5012, 440.0},
        {"group lifted +8.6 dB", 0.25f, 1.0f, 8.6f, 0.25 * 2.6915, 440.0},
    };
    AudioMixer& mixer = AudioEngine::Instance().Mixer();
    mixer.AddGroup("SFX", "Master", "SFXVolume");
    source->SetOutputGroup("SFX");
    const double amplitude = 0.3;
    source->SetClip(SineClip(440.0, 2.0, amplitude));
    source->loop = true;
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(mixer.SetFloat("SFXVolume", c.groupDb));
        source->volume = c.volume;
        source->pitch = c.pitch;
        source->Play();
        const std::vector<float> out = RenderAfterFrame();
        const double rms = Rms(out, 512);
        EXPECT_NEAR(rms, amplitude / std::sqrt(2.0) * c.expectedGain, 0.01 * c.expectedGain + 0.002);
        EXPECT_NEAR(Frequency(out, kTestRate, 512), c.expectedHz, c.expectedHz * 0.01);
        source->Stop();
    }
}

TEST_F(LoopbackTest, MutedGroupStoppedAndPausedSourcesAreSilent) {
    AudioMixer& mixer = AudioEngine::Instance().Mixer();
    mixer.AddGroup("Music", "Master", "MusicVolume");
    source->SetOutputGroup("Music");
    source->SetClip(SineClip(300.0, 2.0, 0.5));
    source->loop = true;
    source->Play();
    EXPECT_GT(Rms(RenderAfterFrame(), 512), 0.3);

    mixer.SetFloat("MusicVolume", -140.0f);
    EXPECT_LT(Rms(RenderAfterFrame(), 2048), 1e-4);
    mixer.SetFloat("MusicVolume", 0.0f);
    EXPECT_GT(Rms(RenderAfterFrame(), 2048), 0.3);

    source->Pause();
    EXPECT_LT(Rms(RenderAfterFrame(), 2048), 1e-4);
    source->UnPause();
    EXPECT_GT(Rms(RenderAfterFrame(), 2048), 0.3);
    source->Stop();
    EXPECT_LT(Rms(RenderAfterFrame(), 2048), 1e-4);
}

TEST_F(LoopbackTest, AOneShotEndsAndTheSourceSaysSo) {
    source->SetClip(SineClip(500.0, 0.1, 0.5));
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    Application::Instance().RunFrame(1.0f / 60.0f);
    AudioEngine::Instance().Render(kTestRate / 2);  // well past the clip's end
    Application::Instance().RunFrame(1.0f / 60.0f);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
}

TEST_F(LoopbackTest, ASeekedSourcePlaysFromThere) {
    // The first half second is silent, the rest a tone: starting at 0.5 s is heard at once.
    std::vector<int16_t> s(kTestRate, 0);
    for (size_t i = kTestRate / 2; i < s.size(); ++i)
        s[i] = int16_t(12000 * std::sin(2 * M_PI * 600.0 * double(i) / kTestRate));
    source->SetClip(AudioClip::FromSamples("late", std::move(s), kTestRate));
    source->SetTime(0.5f);
    source->Play();
    EXPECT_GT(Rms(RenderAfterFrame(), 256), 0.2);
    EXPECT_GE(source->time(), 0.5f);
}

// A clip read from a file lets its samples go once the device has them, and a new device reads
// the file again; a file that went away leaves that clip silent with one warning.
TEST_F(LoopbackTest, AFileClipHoldsNoSamplesAndANewDeviceReadsItAgain) {
    const auto dir = std::filesystem::temp_directory_path() / ("vorlin-clip-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "tone.wav").string();
    WavData w;
    w.sampleRate = kTestRate;
    w.channels = 1;
    for (int i = 0; i < kTestRate * 2; ++i)
        w.samples.push_back(int16_t(std::lround(0.4 * 32767.0 * std::sin(2 * M_PI * 440.0 * i / kTestRate))));
    ASSERT_TRUE(WriteFileAtomically(path, EncodeWav(w)));

    auto clip = AudioClip::LoadWav(path, "tone");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->HeldBytes(), 0u);
    EXPECT_FLOAT_EQ(clip->length(), 2.0f);
    source->SetClip(clip);
    source->loop = true;
    source->Play();
    EXPECT_NEAR(Rms(RenderAfterFrame(), 512), 0.4 / std::sqrt(2.0), 0.01);
    source->Stop();

    // Another device: the samples come from the file again, and are let go again.
    ASSERT_TRUE(AudioEngine::Instance().UseLoopback(kTestRate, 1));
    source->Play();
    EXPECT_NEAR(Rms(RenderAfterFrame(), 512), 0.4 / std::sqrt(2.0), 0.01);
    EXPECT_EQ(clip->HeldBytes(), 0u);
    source->Stop();

    std::filesystem::remove_all(dir);
    ASSERT_TRUE(AudioEngine::Instance().UseLoopback(kTestRate, 1));
    LogCapture log;
    source->Play();
    EXPECT_LT(Rms(RenderAfterFrame(), 512), 1e-4);
    source->Stop();
    source->Play();
    RenderAfterFrame();
    EXPECT_EQ(log.Count("stays silent", LogLevel::Warning), 1);
}

}  // namespace
}  // namespace vorlin::testing
