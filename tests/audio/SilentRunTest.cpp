// Without an output device the sources keep time themselves, fades follow the clock they were
// given, and the engine reports a missing device once.
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "tests/audio/AudioTestSupport.h"

namespace vorlin::testing {
namespace {

// Each test gets silent output and one source with a one-second clip, and moves time on by running
// application frames by hand. The engine, the application and the time scale are shared by the
// whole process, so the fixture resets them around each test.
class SilentRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application::Instance().Reset();
        AudioEngine::Instance().Mixer().Reset();
        AudioEngine::Instance().UseSilent();
        // The source is made after the reset because it lives in the application's scene, and
        // after the switch to silent output so that no device is involved from its first frame.
        source = Application::Instance().scene().CreateGameObject("speaker")->AddComponent<AudioSource>();
        source->SetClip(SineClip(440.0, 1.0, 0.5));
    }
    void TearDown() override {
        // Tests here set the scale to 0.1, 0 or 0.5; left in place, it would slow the tests that
        // run after them.
        Time::SetTimeScale(1.0f);
        Application::Instance().Reset();
        AudioEngine::Instance().Shutdown();
    }
    // dt is real time, before the time scale is applied. At the default step ten frames make one
    // second.
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) Application::Instance().RunFrame(dt);
    }
    AudioSource* source = nullptr;
};

TEST_F(SilentRunTest, PlayPositionFollowsRealTimeAndPitchEvenInSlowMotion) {
    Time::SetTimeScale(0.1f);
    source->pitch = 2.0f;
    source->Play();
    Frames(3);  // 0.3 s of real time at double speed
    // 3 frames x 0.1 s x pitch 2 = 0.6 s. Had the source followed game time, the scale of 0.1
    // would have left it at 0.06 s.
    EXPECT_NEAR(source->time(), 0.6f, 1e-3);
    source->Pause();
    Frames(3);
    EXPECT_NEAR(source->time(), 0.6f, 1e-3);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(source->isPaused());
    source->UnPause();
    // Resuming goes on from 0.6 s, and another 0.6 s would reach 1.2 s. Without looping the source
    // stops at the end of the clip and its position returns to 0.
    Frames(3);  // past the end of the one-second clip
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
}

TEST_F(SilentRunTest, ALoopWrapsAndSeeksAreClampedToTheClip) {
    source->loop = true;
    source->Play();
    Frames(12);
    EXPECT_TRUE(source->isPlaying());
    // 12 frames are 1.2 s, so one pass through the one-second clip leaves 0.2 s.
    EXPECT_NEAR(source->time(), 0.2f, 1e-3);
    // A seek is clamped even while looping: 5.0 gives the clip's end at 1.0, not a wrapped
    // position.
    source->SetTime(5.0f);
    EXPECT_FLOAT_EQ(source->time(), 1.0f);
    source->SetTime(-1.0f);
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
}

TEST_F(SilentRunTest, FadesFollowTheirClock) {
    Time::SetTimeScale(0.0f);  // game time stands still
    AudioSource* other =
        Application::Instance().scene().CreateGameObject("other")->AddComponent<AudioSource>();
    source->volume = 0.0f;
    other->volume = 0.0f;
    bool done = false;
    // Neither source was started with Play, so this also shows that a fade moves the volume of a
    // source that is not playing.
    source->FadeVolume(1.0f, 1.0f, AudioClock::Real, false, [&] { done = true; });
    other->FadeVolume(1.0f, 1.0f, AudioClock::Game);
    Frames(5);
    EXPECT_NEAR(source->volume, 0.5f, 1e-4);
    EXPECT_FLOAT_EQ(other->volume, 0.0f);
    Frames(5);
    EXPECT_FLOAT_EQ(source->volume, 1.0f);
    EXPECT_TRUE(done);
    EXPECT_FALSE(source->isFading());
    // The game-time fade has made no progress in the ten frames so far, so its whole second is
    // still ahead when the clock starts to move.
    Time::SetTimeScale(0.5f);
    Frames(10);  // 1 s real = 0.5 s game
    EXPECT_NEAR(other->volume, 0.5f, 1e-4);
}

TEST_F(SilentRunTest, AFadeCanStopItsSourceAndANewFadeReplacesTheOld) {
    source->Play();
    source->FadeVolume(0.0f, 0.2f, AudioClock::Real, true);
    Frames(1);
    // The first fade would have ended and stopped the source after 0.2 s. Still playing 0.3 s into
    // the second one shows that the old fade and its stop are gone.
    source->FadeVolume(0.0f, 0.5f, AudioClock::Real, true);  // restarts from the current level
    Frames(3);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_GT(source->volume, 0.0f);
    // This makes 0.6 s since the second fade began, one frame beyond its 0.5 s, so rounding in the
    // summed steps cannot leave it unfinished.
    Frames(3);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->volume, 0.0f);
}

TEST_F(SilentRunTest, ADisabledOrClipLessSourceDoesNotPlay) {
    source->SetEnabled(false);
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    source->SetEnabled(true);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    source->gameObject().SetActive(false);  // deactivation stops it
    EXPECT_FALSE(source->isPlaying());
    // The object is made active again so that the missing clip is the one reason left for Play to
    // do nothing.
    source->gameObject().SetActive(true);
    source->SetClip(nullptr);
    source->Play();
    EXPECT_FALSE(source->isPlaying());
}

TEST(AudioEngineStart, HeadlessRunsStaySilentAndAMissingDeviceIsReportedOnce) {
    // (No playback driver exists in this test binary, see LoopbackTest.cpp.)
    AudioEngine& engine = AudioEngine::Instance();
    {
        LogCapture log;
        // The shutdown comes first because the engine may still be running from an earlier test,
        // and EnsureStarted has to choose the output afresh.
        engine.Shutdown();
        Application::Instance().headless = true;
        engine.EnsureStarted();
        EXPECT_EQ(engine.Output(), AudioOutput::Silent);
        EXPECT_EQ(log.Count("", LogLevel::Warning), 0);
    }
    LogCapture log;
    Application::Instance().headless = false;
    // Each round is a full restart that looks for a device again, yet one warning is expected in
    // all: the memory of having reported it must outlive Shutdown.
    for (int i = 0; i < 3; ++i) {
        engine.Shutdown();
        engine.EnsureStarted();
        EXPECT_EQ(engine.Output(), AudioOutput::Silent);
    }
    EXPECT_EQ(log.Count("runs silent", LogLevel::Warning), 1);
    engine.Shutdown();
}

TEST(AudioMixerTest, ExposedParametersNestedGroupsAndMute) {
    AudioMixer mixer;
    // The arguments are the group, its parent and the name under which its volume is exposed.
    // Master is used as a parent without having been added.
    mixer.AddGroup("SFX", "Master", "SFXVolume");
    mixer.AddGroup("DrawFX", "SFX", "DrawFXVolume");
    AudioMixerGroup* draw = mixer.FindGroup("DrawFX");
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->parent(), mixer.FindGroup("SFX"));

    EXPECT_TRUE(mixer.SetFloat("SFXVolume", -6.0f));
    EXPECT_TRUE(mixer.SetFloat("DrawFXVolume", -6.0f));
    // Gains multiply down the chain, so the decibels add: -6 and -6 make -12 dB, and 10^(-12/20)
    // is about 0.2512.
    EXPECT_NEAR(draw->EffectiveGain(), 0.2512, 1e-3);
    float db = 0.0f;
    EXPECT_TRUE(mixer.GetFloat("DrawFXVolume", db));
    EXPECT_FLOAT_EQ(db, -6.0f);

    EXPECT_FALSE(mixer.SetFloat("NoSuchVolume", 0.0f));
    EXPECT_FALSE(mixer.GetFloat("NoSuchVolume", db));
    EXPECT_FALSE(mixer.SetFloat("SFXVolume", std::nanf("")));

    mixer.SetFloat("SFXVolume", -140.0f);
    // By the formula -140 dB would still be 0.0000001. The exact comparison requires that so low a
    // level counts as true silence.
    EXPECT_EQ(draw->EffectiveGain(), 0.0f);
    // SFX goes back to 0 dB first, so that the zero gain below can come from the muted Master
    // alone, two levels above the group.
    mixer.SetFloat("SFXVolume", 0.0f);
    mixer.SetMuted("Master", true);
    EXPECT_EQ(draw->EffectiveGain(), 0.0f);
    mixer.SetMuted("Master", false);

    // A ramp over real time; setting the value stops it.
    mixer.FadeFloat("DrawFXVolume", -20.0f, 1.0f, AudioClock::Real);
    // The first argument is game time, the second real time. Half of the one-second ramp from -6
    // to -20 covers half of 14 dB, giving -13: the ramp is linear in decibels.
    mixer.Update(0.0f, 0.5f);
    EXPECT_TRUE(mixer.GetFloat("DrawFXVolume", db));
    EXPECT_NEAR(db, -13.0f, 1e-4);
    mixer.SetFloat("DrawFXVolume", 0.0f);
    // A ramp still alive would move the value again in this step.
    mixer.Update(0.0f, 0.5f);
    mixer.GetFloat("DrawFXVolume", db);
    EXPECT_FLOAT_EQ(db, 0.0f);
}

}  // namespace
}  // namespace vorlin::testing

namespace vorlin::testing {
namespace {

// A machine without sound cards gets our one warning and nothing from the audio libraries: the
// game itself starts in a window (offscreen) and opens the default device.
TEST(NoSoundCard, TheGameStartsWithOurOneWarningAndNoLibraryNoise) {
    std::error_code ec;
    // With an error code the iterator does not throw when the folder is missing; it equals the end
    // iterator and the loop is skipped.
    for (const auto& e : std::filesystem::directory_iterator("/dev/snd", ec))
        if (e.path().filename().string().rfind("pcm", 0) == 0)
            GTEST_SKIP() << "this machine has a sound card";
    // A folder of its own for each run: runs side by side (ctest -j, two checkouts) must not share it.
    std::string folder = (std::filesystem::temp_directory_path() / "vorlin-no-sound-card-XXXXXX").string();
    // mkdtemp replaces the X characters in the string itself, so folder holds the real path from
    // here on.
    ASSERT_NE(::mkdtemp(folder.data()), nullptr) << folder;
    const std::string data = folder + "/data";
    // The two audio variables are removed from the environment because either could select another
    // driver and bypass the default device. Standard error is merged into the output, where
    // library messages can then be found.
    const std::string command = "cd '" + folder + "' && SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1 " +
                                "env -u SDL_AUDIODRIVER -u ALSOFT_DRIVERS " VORLIN_BINARY_DIR "/app/vorlin " +
                                "--frames 150 --data-dir '" + data + "' --screenshot '" + folder +
                                "/shot.png' 2>&1";
    FILE* out = popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string text;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, out)) text.append(buffer, n);
    // pclose waits for the game and returns its wait status, which is 0 after a normal exit with
    // code 0.
    EXPECT_EQ(pclose(out), 0) << text;
    // The folder is removed before the checks below, since a skip leaves the test at once.
    std::filesystem::remove_all(folder);
    if (text.find("Audio: output device opened") != std::string::npos)
        GTEST_SKIP() << "a sound server answered";
    EXPECT_NE(text.find("Audio: no output device"), std::string::npos) << text;
    for (std::string_view noise : {"ALSA lib", "AL lib"})
        EXPECT_EQ(text.find(noise), std::string::npos) << text;
}

}  // namespace
}  // namespace vorlin::testing
