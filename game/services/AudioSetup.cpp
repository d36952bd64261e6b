/*
 * Builds the game's audio objects from a catalogue of mixer groups and sounds. CreateAudioManagers
 * sets up the mixer first, then one source per effect or scene sound, and last the managers that
 * use them. The results come back in a GameAudio of plain pointers.
 */
#include "game/services/AudioSetup.h"

#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/services/KxAudioManager.h"
#include "game/services/SimpleSoundManager.h"
#include "game/services/SoundCatalogue.h"
#include "game/services/SoundManager.h"

namespace vorlin {

namespace {

// The object is named after the catalogue entry, which is how SceneSound finds it later.
AudioSource* MakeSource(Scene& scene, Transform& parent, const SoundEntry& e) {
    GameObject* o = scene.CreateGameObject(e.name, &parent);
    auto* s = o->AddComponent<AudioSource>();
    s->SetClip(AudioEngine::Instance().LoadClip("Audio/" + e.clip));
    s->SetOutputGroup(e.group);
    s->loop = e.loop;
    s->volume = e.volume;
    return s;
}

}  // namespace

void ConfigureMixer(AudioMixer& mixer, const SoundCatalogue& catalogue) {
    for (const MixerGroupEntry& g : catalogue.mixer)
        mixer.AddGroup(g.group, g.parent, g.parameter, g.volumeDb);
}

GameAudio CreateAudioManagers(Scene& scene, const SoundCatalogue& catalogue) {
    ConfigureMixer(AudioEngine::Instance().Mixer(), catalogue);
    GameAudio out;
    out.root = scene.CreateGameObject("Audio");
    GameObject* effects = scene.CreateGameObject("SimpleSoundManager", &out.root->transform());
    GameObject* sceneSounds = scene.CreateGameObject("SceneSounds", &out.root->transform());
    for (const SoundEntry& e : catalogue.sounds) {
        if (e.player == SoundEntry::Player::Effects) MakeSource(scene, effects->transform(), e);
        if (e.player == SoundEntry::Player::Scene) MakeSource(scene, sceneSounds->transform(), e);
    }
    // The sources exist before the manager registers them.
    out.effects = effects->AddComponent<SimpleSoundManager>();

    GameObject* soundObject = scene.CreateGameObject("SoundManager", &out.root->transform());
    out.sound = soundObject->AddComponent<SoundManager>();
    // Must come after the loop that creates the scene sources. The result is null if no object has
    // that name.
    out.sound->GPEAudioSource = SceneSound(scene, "GPEAudioSource");

    if (!KxAudioManager::instance) {
        // Created without the Audio root as parent and kept across scene loads, so a later call
        // finds the instance and doesn't make a second one.
        GameObject* kx = scene.CreateGameObject("KxAudioManager");
        kx->DontDestroyOnLoad();
        kx->AddComponent<KxAudioManager>();
    }
    out.music = KxAudioManager::instance;
    return out;
}

GameAudio CreateAudioManagers(Scene& scene) {
    return CreateAudioManagers(scene, SoundCatalogue::Game());
}

// Searches the whole scene, so another object with the same name could be found instead.
AudioSource* SceneSound(Scene& scene, std::string_view name) {
    GameObject* o = scene.Find(name);
    return o ? o->GetComponent<AudioSource>() : nullptr;
}

}  // namespace vorlin
