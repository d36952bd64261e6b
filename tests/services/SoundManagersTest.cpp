// The three sound managers over the game's real sound layout, in a silent run (and through the
// loopback device where what is heard matters).
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "game/services/AudioSetup.h"
#include "game/services/KxAudioManager.h"
#include "game/services/ServicesState.h"
#include "game/services/SimpleSoundManager.h"
#include "game/services/SoundManager.h"
#include "tests/services/ServicesFixture.h"

namespace vorlin::testing {
namespace {

// Runs the effect, sound and music managers side by side in one scene and checks what they do to
// audio sources, pool lists, mixer parameters, saved settings and the rendered output. SetUp
// builds all three before each test body. Effects are then reached through the static calls of
// SimpleSoundManager, muting through audio.sound, and music through kx(), whose source lists the
// tests read directly. The tests advance the loop themselves with Frame, RunGameSeconds or
// RunFrame, so delays, fades and returns to the pool show up only after those calls.
class SoundManagersTest : public ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        audio = CreateAudioManagers(scene());
        // A fatal failure here keeps the test body from running, which is why kx() and the tests
        // can dereference the managers without a check.
        ASSERT_TRUE(audio.effects && audio.sound && audio.music);
    }
    KxAudioManager& kx() { return *audio.music; }
    // Takes the last looping source, or null when nothing loops. Fetch it again after a restart,
    // since the music may then play on another source.
    AudioSource* MusicSource() { return kx().loopingSources.empty() ? nullptr : kx().loopingSources.back(); }
    GameAudio audio;
};

TEST_F(SoundManagersTest, EffectsPlayByNameAndUnknownNamesDoNothing) {
    // An unknown name gives null from Play. PlayOnce and Stop return nothing to check, so for them
    // the test is that the calls come back without harm.
    EXPECT_EQ(SimpleSoundManager::Play("NoSuchSound", false, 1.0f, 1.0f), nullptr);
    SimpleSoundManager::PlayOnce("NoSuchSound", false, 1.0f, 1.0f, 0.0f);
    SimpleSoundManager::Stop("NoSuchSound");

    AudioSource* click = SimpleSoundManager::Play("Click", false, 0.5f, 1.2f);
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->gameObject().name, "Click");
    EXPECT_TRUE(click->isPlaying());
    EXPECT_FLOAT_EQ(click->volume, 0.5f);
    EXPECT_FLOAT_EQ(click->pitch, 1.2f);
    EXPECT_EQ(click->outputAudioMixerGroup()->name(), "SFX");
    SimpleSoundManager::Stop("Click");
    EXPECT_FALSE(click->isPlaying());

    // A copy plays beside the source and goes once it has finished.
    AudioSource* copy = SimpleSoundManager::Play("Click", true, 0.3f, 1.0f);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, click);
    EXPECT_TRUE(copy->isPlaying());
    // Counted while the copy is still in the scene, so the total must drop by exactly one: the
    // copy's object goes and the original source stays.
    const size_t objects = scene().ObjectCount();
    Frame(30);
    EXPECT_EQ(scene().ObjectCount(), objects - 1);
}

TEST_F(SoundManagersTest, PlayOnceWaitsItsMinimumDelayInGameTime) {
    Time::SetTimeScale(0.5f);  // two seconds of game time take four real ones
    AudioSource* s = SimpleSoundManager::Source("NoMoreCubes");
    ASSERT_NE(s, nullptr);
    int plays = 0;
    double lastPlayStart = -1.0;
    for (int frame = 0; frame < 60 * 9; ++frame) {  // nine real seconds
        // A source that is not playing is noted as -1, which keeps it apart from one that is
        // playing and stands at 0.
        const float before = s->isPlaying() ? s->time() : -1.0f;
        SimpleSoundManager::PlayOnce("NoMoreCubes", false, 0.15f, 1.0f, 2.0f);
        // A new play is a source at time 0 that was not at 0 before the call. A start from silence
        // (-1 to 0) counts, while a source still at 0 from an earlier call does not count twice.
        if (s->isPlaying() && s->time() == 0.0f && before != 0.0f) {
            // The first play has no predecessor, and the negative start value skips its gap check.
            if (lastPlayStart >= 0.0) {
                EXPECT_GT(Time::time() - lastPlayStart, 2.0);
            }
            lastPlayStart = Time::time();
            ++plays;
        }
        Frame();
    }
    // Game time ran 4.5 s: plays at 0, just after 2 and just after 4.
    EXPECT_EQ(plays, 3);
}

TEST_F(SoundManagersTest, MusicStartsOnceAndAgainAfterStoppingEverything) {
    kx().PlayMusic("bgm", 0.75f, 1.0f, true, false, 0.0f);
    kx().PlayMusic("bgm", 0.75f, 1.0f, true, false, 0.0f);
    // The second, identical request must not take another source, or the music would sound
    // doubled.
    ASSERT_EQ(kx().loopingSources.size(), 1u);
    AudioSource* music = MusicSource();
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(music->loop);
    EXPECT_EQ(music->clip()->name(), "bgm");
    EXPECT_FLOAT_EQ(music->volume, 0.75f);
    EXPECT_EQ(music->outputAudioMixerGroup()->name(), "Music");

    bool stopped = false;
    kx().StopAllAudio([&] { stopped = true; });
    EXPECT_FALSE(music->isPlaying());
    EXPECT_FALSE(stopped);                                  // the callback comes with the next frame
    kx().PlayMusic("bgm", 0.75f, 1.0f, true, false, 0.0f);  // allowed again at once
    Frame();
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(MusicSource() && MusicSource()->isPlaying());
    Frame(60);  // the stopped source went back to the pool
    EXPECT_EQ(kx().loopingSources.size(), 1u);
    // The restarted music still holds one source, so the pool is one below its initial size. Two
    // below would mean the stopped source never came back.
    EXPECT_EQ(kx().audioSourcePool.size(), size_t(kx().InitialPoolSize) - 1);

    EXPECT_EQ(kx().PlayAudioClip("NoSuchMusic"), nullptr);
    // A failed lookup is kept in the cache as a null entry. The count has to be checked first,
    // because operator[] on the next line would insert a null entry itself and pass either way.
    EXPECT_EQ(kx().soundCache.count("NoSuchMusic"), 1u);
    EXPECT_EQ(kx().soundCache["NoSuchMusic"], nullptr);
}

TEST_F(SoundManagersTest, FocusLossPausesEverythingAndFocusBackResumesIt) {
    kx().PlayMusic("bgm", 0.75f, 1.0f, true, false, 0.0f);
    AudioSource* effect = kx().PlayAudioClip("Coins", 0.3f, 1.0f, false, false, 0.0f);
    ASSERT_NE(effect, nullptr);
    Frame(30);
    AudioSource* music = MusicSource();
    const float at = music->time();
    Application::Instance().SetFocused(false);
    EXPECT_TRUE(music->isPaused());
    EXPECT_TRUE(kx().GetPauseStateOf(music));
    EXPECT_TRUE(kx().GetPauseStateOf(effect));
    Frame(300);  // paused sources are not handed back to the pool
    EXPECT_TRUE(kx().GetPauseStateOf(effect));
    // The one entry is the effect; the looping music is kept in loopingSources.
    EXPECT_EQ(kx().playingSources.size(), 1u);
    EXPECT_FLOAT_EQ(music->time(), at);
    Application::Instance().SetFocused(true);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(kx().pausedStateList.empty());
    Frame(10);
    EXPECT_GT(music->time(), at);
    Frame(200);  // the coin shower ended and its source was returned
    EXPECT_TRUE(kx().playingSources.empty());
}

TEST_F(SoundManagersTest, DelayedFadedAndStoppedClips) {
    AudioSource* s = kx().PlayAudioClip("Wave", 0.8f, 1.0f, false, true, 1.0f);
    ASSERT_NE(s, nullptr);
    // The last argument of PlayAudioClip delays the start by one second, so the source is still
    // quiet at 0.9 s and playing at 1.1 s.
    RunGameSeconds(0.9);
    EXPECT_FALSE(s->isPlaying());
    RunGameSeconds(0.2);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_LT(s->volume, 0.2f);  // the fade-in has just begun
    RunGameSeconds(1.0);
    EXPECT_FLOAT_EQ(s->volume, 0.8f);

    kx().PlayMusic("bgm", 0.75f, 1.0f, true, false, 0.0f);
    AudioSource* music = MusicSource();
    kx().StopAudioSource(music, 0.5f);
    // The stop fades over 0.5 s, which is 30 frames. After 15 frames half the volume is left, 0.75
    // * 0.5 = 0.375, and after 35 the source has stopped.
    Frame(15);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_NEAR(music->volume, 0.375f, 0.02f);
    Frame(20);
    EXPECT_FALSE(music->isPlaying());
}

TEST_F(SoundManagersTest, SwitchingSoundStopsMusicRemembersItAndStartsItAgain) {
    kx().PlayMusic("bgm", 0.75f, 1.0f, true, false, 0.0f);
    kx().SetSound(false);
    EXPECT_FALSE(kx().openSound);
    EXPECT_FALSE(kx().isPlayingMusic);
    // The default passed to GetInt is the opposite of the expected value, here and below, so a key
    // that was never written fails the check.
    EXPECT_EQ(Settings::GetInt("SOUNDMUSIC1", 1), 0);
    kx().PlayMusic("bgm");
    EXPECT_FALSE(kx().isPlayingMusic);
    Frame();
    kx().SetSound(true);
    EXPECT_TRUE(kx().isPlayingMusic);
    EXPECT_EQ(Settings::GetInt("SOUNDMUSIC1", 0), 1);
    ASSERT_TRUE(MusicSource());
    // The volume of the first PlayMusic call must come back, so the clip name alone is not enough
    // to remember.
    EXPECT_FLOAT_EQ(MusicSource()->volume, 0.75f);
}

TEST_F(SoundManagersTest, MuteAndUnmuteGoThroughTheMixerParameters) {
    AudioMixer& mixer = AudioEngine::Instance().Mixer();
    float db = 0.0f;
    audio.sound->MuteSound();
    ASSERT_TRUE(mixer.GetFloat("SFXVolume", db));
    EXPECT_FLOAT_EQ(db, -140.0f);
    // Worked out from decibels, -140 would still be a gain of 1e-7. The check asks for exactly 0,
    // so this level has to count as full silence.
    EXPECT_EQ(SimpleSoundManager::Source("Click")->outputAudioMixerGroup()->EffectiveGain(), 0.0f);
    EXPECT_EQ(SceneSound(scene(), "DrawSound")->outputAudioMixerGroup()->EffectiveGain(), 0.0f);
    audio.sound->UnmuteSound();
    mixer.GetFloat("SFXVolume", db);
    EXPECT_FLOAT_EQ(db, 8.6f);
    // 8.6 dB is 10^(8.6 / 20), about 2.69, so unmuted effects are amplified and not merely
    // restored to a gain of 1.
    EXPECT_NEAR(SimpleSoundManager::Source("Click")->outputAudioMixerGroup()->EffectiveGain(), 2.69f, 0.01f);
    audio.sound->MuteMusic();
    mixer.GetFloat("MusicVolume", db);
    EXPECT_FLOAT_EQ(db, -140.0f);
    audio.sound->UnmuteMusic();
    mixer.GetFloat("MusicVolume", db);
    EXPECT_FLOAT_EQ(db, 0.0f);
    EXPECT_TRUE(mixer.SetFloat("DrawFXVolume", -17.0f));
    EXPECT_TRUE(mixer.SetFloat("SlideFXVolume", -10.0f));

    SoundManager none;
    none.mixer = nullptr;
    none.MuteSound();  // nothing to do without a mixer
}

TEST_F(SoundManagersTest, AMutedEffectsGroupIsSilentAtTheOutputWhileMusicPlays) {
    ASSERT_TRUE(AudioEngine::Instance().UseLoopback(22050, 1));
    // The level of the second half of 0.2 s rendered after a frame (the output eases gain
    // changes in over the first few milliseconds).
    auto level = [] {
        Application::Instance().RunFrame(1.0f / 60.0f);
        const std::vector<float> out = AudioEngine::Instance().Render(4410);
        double sum = 0;
        // Starts at sample 2205, 0.1 s into the mono output, and leaves 4410 - 2205 = 2205
        // samples, the divisor of the root mean square below.
        for (size_t i = 2205; i < out.size(); ++i) sum += double(out[i]) * out[i];
        return std::sqrt(sum / 2205.0);
    };
    audio.sound->UnmuteSound();
    SimpleSoundManager::Play("Slide", false, 1.0f, 1.0f);  // not an effect name: nothing
    AudioSource* slide = SceneSound(scene(), "SlideSound");
    slide->volume = 0.5f;
    slide->Play();
    const double loud = level();
    EXPECT_GT(loud, 0.05);
    audio.sound->MuteSound();
    EXPECT_LT(level(), 1e-4);
    kx().PlayMusic("bgm", 0.75f, 1.0f, true, false, 0.0f);
    // The first 0.2 s of music are rendered and dropped, so the check measures the stretch after
    // the start.
    level();
    EXPECT_GT(level(), 0.02);  // music is not an effect
    audio.sound->MuteMusic();
    EXPECT_LT(level(), 1e-4);
    audio.sound->UnmuteSound();
    // Music is still muted, so only the slide sound is heard. The wide tolerance allows for a
    // different stretch of the clip than the one first measured.
    EXPECT_NEAR(level(), loud, loud * 0.35);
    // The engine is reached through one shared instance, so the test puts the silent output back
    // itself.
    AudioEngine::Instance().UseSilent();
}

TEST_F(SoundManagersTest, TheStateDumpShowsWhatPlays) {
    kx().PlayMusic("bgm", 0.75f, 1.0f, true, false, 0.0f);
    SimpleSoundManager::Play("Coins", false, 0.3f, 1.0f);
    audio.sound->MuteMusic();
    // No frame runs between the calls above and the dump, so it has to reflect the current state
    // at once.
    const std::string dump = ServicesStateJson();
    EXPECT_NE(dump.find("\"bgm\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"Coins\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"MusicVolume\": -140"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"silent\""), std::string::npos) << dump;
}

}  // namespace
}  // namespace vorlin::testing
