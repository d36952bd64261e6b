/*
 * Connects the controller, the rider and the frame loop to sound, music, ads and haptics by
 * filling their hook structs, and creates the service objects in the scene. Audio sources are
 * looked up when a hook is called and are not kept, so a missing source or manager instance
 * usually turns the call into nothing. Two further functions add the audio state and the pending
 * notifications to the frame loop's dump; the second needs the component that InstallNotifications
 * returns.
 */
#include "game/core/ServicesWiring.h"

#include <nlohmann/json.hpp>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/character/RiderHooks.h"
#include "game/core/FrameLoop.h"
#include "game/core/FrameLoopHooks.h"
#include "game/core/GameController.h"
#include "game/core/GameHooks.h"
#include "game/services/AdsManager.h"
#include "game/services/AudioSetup.h"
#include "game/services/Haptics.h"
#include "game/services/KxAudioManager.h"
#include "game/services/LocalizationManager.h"
#include "game/services/NotificationManager.h"
#include "game/services/ServicesState.h"
#include "game/services/SimpleSoundManager.h"
#include "game/services/SoundManager.h"

namespace vorlin {
namespace {

// The search runs in the controller's scene, so the result is null while no controller exists, and
// callers have to test it.
AudioSource* Sound(std::string_view name) {
    return GameController::Instance ? SceneSound(GameController::Instance->scene(), name) : nullptr;
}

// Every value other than Slide maps to WalkSound, so a new RiderSource needs its own case here.
AudioSource* RiderSound(RiderSource s) {
    return Sound(s == RiderSource::Slide ? "SlideSound" : "WalkSound");
}

}  // namespace

// The lambdas capture nothing. A mute request made while there is no SoundManager is dropped, not
// remembered for later.
void WireControllerServices(GameHooks& game) {
    game.SetSoundMuted = [](bool muted) {
        if (!SoundManager::Instance) return;
        muted ? SoundManager::Instance->MuteSound() : SoundManager::Instance->UnmuteSound();
    };
    game.SetMusicMuted = [](bool muted) {
        if (!SoundManager::Instance) return;
        muted ? SoundManager::Instance->MuteMusic() : SoundManager::Instance->UnmuteMusic();
    };
    game.PlayAmbience = [](bool play) {
        if (AudioSource* s = Sound("AmbienceSound")) play ? s->Play() : s->Stop();
    };
    game.SkipEndMusicIntro = [](float seconds) {
        AudioSource* s = SimpleSoundManager::Source("FinishMusic");
        // Playback only moves forward: with seconds at 2, a track at 0.5 jumps to 2 and one at 3
        // stays. A track that is not playing is left alone.
        if (s && s->isPlaying() && s->time() < seconds) s->SetTime(seconds);
    };
}

void WireRiderServices(RiderHooks& rider) {
    rider.PlaySound = [](const std::string& n, float v, float p) {
        SimpleSoundManager::Play(n, false, v, p);
    };
    rider.PlaySoundOnce = [](const std::string& n, float v, float p, float minDelay) {
        SimpleSoundManager::PlayOnce(n, false, v, p, minDelay);
    };
    rider.StopSound = [](const std::string& n) { SimpleSoundManager::Stop(n); };
    rider.SetSoundPitch = [](const std::string& n, float p) {
        if (AudioSource* s = SimpleSoundManager::Source(n)) s->pitch = p;
    };
    rider.SetSoundVolume = [](const std::string& n, float v) {
        if (AudioSource* s = SimpleSoundManager::Source(n)) s->volume = v;
    };
    rider.FadeSource = [](RiderSource src, float v, float seconds) {
        if (AudioSource* s = RiderSound(src)) s->FadeVolume(v, seconds, AudioClock::Real);
    };
    rider.SetSourceVolume = [](RiderSource src, float v) {
        if (AudioSource* s = RiderSound(src)) {
            // Running fades are stopped first, since one still in progress would go on changing
            // the volume and override v.
            s->StopFades();
            s->volume = v;
        }
    };
    rider.SetSourcePitch = [](RiderSource src, float p) {
        if (AudioSource* s = RiderSound(src)) s->pitch = p;
    };
    rider.RestartSource = [](RiderSource src, float v) {
        if (AudioSource* s = RiderSound(src)) {
            // The volume is set before Play so that the sound starts at v, not at the level an
            // earlier fade left behind.
            s->StopFades();
            s->volume = v;
            s->Play();
        }
    };
    rider.StopSource = [](RiderSource src) {
        if (AudioSource* s = RiderSound(src)) s->Stop();
    };
    // This fades a named mixer value, not the volume of a single source.
    rider.FadeMixerFloat = [](const std::string& name, float value, float seconds) {
        AudioEngine::Instance().Mixer().FadeFloat(name, value, seconds, AudioClock::Real);
    };
    rider.BoostMusicEnabled = [] { return true; };
    rider.PlayBoostMusic = [](float v) { SimpleSoundManager::Play("FuryMusic", false, v, 1.0f); };
    // A missing source counts as not playing.
    rider.BoostMusicPlaying = [] {
        AudioSource* s = SimpleSoundManager::Source("FuryMusic");
        return s && s->isPlaying();
    };
    // The last argument has the same place as stopAtEnd in FadeDrawSound below: the source stops
    // when the fade ends, and BoostMusicPlaying then answers false.
    rider.FadeOutBoostMusic = [](float seconds) {
        if (AudioSource* s = SimpleSoundManager::Source("FuryMusic"))
            s->FadeVolume(0.0f, seconds, AudioClock::Real, true);
    };
    rider.StopPublisherAudio = [] {
        if (KxAudioManager::instance) KxAudioManager::instance->StopAllAudio();
    };
    rider.PlayMusic = [](const std::string& clip, float v) {
        if (KxAudioManager::instance) KxAudioManager::instance->PlayMusic(clip, v);
    };
    rider.Haptic = [](const std::string& kind) { Haptics::TriggerHaptics(kind); };
}

void WireFrameLoopServices(FrameLoopHooks& loop) {
    loop.AdsManagerExists = [] { return AdsManager::IsInitialized(); };
    // Without an ads manager the answer is false, so the instance test must come before IsInAd.
    loop.IsShowingAd = [] { return AdsManager::Instance && AdsManager::Instance->IsInAd(); };
    loop.FadeDrawSound = [](float v, float seconds, bool stopAtEnd) {
        if (AudioSource* s = Sound("DrawSound")) s->FadeVolume(v, seconds, AudioClock::Real, stopAtEnd);
    };
    // A sound already playing is not restarted, so repeated calls during one stroke keep it
    // continuous. The volume is not touched here; FadeDrawSound sets it.
    loop.PlayDrawSound = [] {
        if (AudioSource* s = Sound("DrawSound"); s && !s->isPlaying()) s->Play();
    };
}

void AddAudioDumpSection(FrameLoop& loop) {
    // The state is collected when the handler runs, so the section shows the audio at the time of
    // the dump.
    loop.dumpSections.Subscribe(loop,
                                [](DumpSectionList& out) { out.emplace_back("audio", AudioStateJson()); });
}

void InstallServices(Scene& scene) {
    scene.CreateGameObject("LocalizationManager")->AddComponent<LocalizationManager>();
    CreateAudioManagers(scene);
    // The setting is read from the save at each call, so a change takes effect without wiring
    // again. With no save yet the answer is true, the same as the record's default.
    scene.CreateGameObject("Haptics")->AddComponent<AndroidTriggerHaptics>()->IsActive = [] {
        const VorlinSave* s = GameController::GameSave();
        return s ? s->HapticsActive : true;
    };
}

// The reference points to a component on the new scene object, so it must not be used after that
// object is gone.
NotificationManager& InstallNotifications(Scene& scene) {
    return *scene.CreateGameObject("NotificationManager")->AddComponent<NotificationManager>();
}

void AddNotificationsDumpSection(FrameLoop& loop, NotificationManager& notifications) {
    NotificationManager* m = &notifications;
    // The handler keeps a plain pointer to the manager, which is why it subscribes with
    // notifications and not with loop.
    loop.dumpSections.Subscribe(notifications, [m](DumpSectionList& out) {
        nlohmann::json pending = nlohmann::json::array();
        // Only the desktop service offers its pending list here; with another service the section
        // is still written, with an empty array.
        if (const auto* desk = dynamic_cast<const DesktopNotificationService*>(&m->service()))
            for (const LocalNotification& n : desk->Pending())
                pending.push_back({{"time", n.FireTime.ToIsoString()},
                                   {"title", n.Title},
                                   {"body", n.Body},
                                   {"repeatEveryDay", n.RepeatEveryDay}});
        // By default dump throws on text that is not valid UTF-8. With the replace handler, a bad
        // byte in a title or body becomes a replacement character and the dump goes on. The -1
        // keeps the output on one line.
        out.emplace_back(
            "notifications",
            nlohmann::json{{"testMode", NotificationManager::TestMode}, {"pending", std::move(pending)}}.dump(
                -1, ' ', false, nlohmann::json::error_handler_t::replace));
    });
}

}  // namespace vorlin
