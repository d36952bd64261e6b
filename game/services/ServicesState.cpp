/*
 * Gathers the live state of the language, audio, music and vibration services into two JSON texts,
 * read afresh at each call and changing nothing. The services are reached through their singletons
 * or static members, and a missing manager is tolerated: the language becomes null, and the music
 * part is left out of one dump and null in the other. The first text is indented, the second is a
 * single line.
 */
#include "game/services/ServicesState.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/haptics/Vibrator.h"
#include "game/services/Haptics.h"
#include "game/services/KxAudioManager.h"
#include "game/services/LocalizationManager.h"
#include "game/services/SimpleSoundManager.h"
#include "game/services/SoundCatalogue.h"

namespace vorlin {

std::string ServicesStateJson() {
    nlohmann::json j;
    const LocalizationManager* loc = LocalizationManager::Instance;
    j["language"] = nullptr;
    if (loc) j["language"] = std::string(LanguageName(loc->CurrentLanguage()));

    AudioEngine& audio = AudioEngine::Instance();
    // Indexed by the numeric value of Output(), so the names must stay in the order of that enum;
    // AudioStateJson has the same list.
    const char* outputs[] = {"none", "silent", "device", "loopback"};
    j["audioOutput"] = outputs[int(audio.Output())];
    nlohmann::json mixer = nlohmann::json::object();
    for (const MixerGroupEntry& g : SoundCatalogue::Game().mixer) {
        float db = 0.0f;
        // Groups without a parameter, and parameters the mixer does not report, are left out
        // instead of showing as 0 dB.
        if (!g.parameter.empty() && audio.Mixer().GetFloat(g.parameter, db)) mixer[g.parameter] = db;
    }
    j["mixer"] = mixer;

    nlohmann::json playing = nlohmann::json::array();
    // Covers the registered sources only; temporary copies made by Play are not in this table.
    // AudioStateJson goes through the engine's sources instead.
    for (const auto& [name, ref] : SimpleSoundManager::_sources)
        if (AudioSource* s = ref.Get(); s && s->isPlaying()) playing.push_back(name);
    j["effectsPlaying"] = playing;

    if (const KxAudioManager* kx = KxAudioManager::instance) {
        nlohmann::json music;
        music["isPlayingMusic"] = kx->isPlayingMusic;
        music["openSound"] = kx->openSound;
        nlohmann::json clips = nlohmann::json::array();
        // Merges both of the manager's lists into one array. Paused sources are included with
        // their flag, those without a clip are skipped.
        for (const auto* list : {&kx->loopingSources, &kx->playingSources})
            for (const AudioSource* s : *list)
                if (s->clip())
                    clips.push_back(
                        {{"clip", s->clip()->name()}, {"time", s->time()}, {"paused", s->isPaused()}});
        music["sources"] = clips;
        j["music"] = music;
    }

    j["hapticsActive"] = Haptics::HapticsActive();
    // Parsed so that it nests as JSON and not as one quoted string; the false argument turns off
    // exceptions for text that does not parse.
    j["vibrations"] = nlohmann::json::parse(Vibrator::RecentJson(), nullptr, false);
    return j.dump(2);
}

std::string AudioStateJson() {
    nlohmann::json j;
    const KxAudioManager* kx = KxAudioManager::instance;
    const AudioClip* music = kx ? kx->MusicPlaying() : nullptr;
    j["music"] = music ? nlohmann::json(music->name()) : nlohmann::json(nullptr);
    j["musicOn"] = kx && kx->openSound;
    std::vector<std::string> playing;
    // A clip sounding from two sources is listed twice.
    for (const AudioSource* s : AudioEngine::Instance().Sources())
        if (s->clip() && s->isPlaying()) playing.push_back(s->clip()->name());
    // Sorting makes the text independent of the order in which the engine holds its sources.
    std::sort(playing.begin(), playing.end());
    j["playing"] = playing;
    const char* outputs[] = {"none", "silent", "device", "loopback"};
    j["output"] = outputs[int(AudioEngine::Instance().Output())];
    return j.dump();
}

}  // namespace vorlin
