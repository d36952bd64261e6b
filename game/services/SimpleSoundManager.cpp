/*
 * Plays effects by name from a static table that Awake fills with the audio sources found under
 * the manager's object. Play restarts the registered source, or a temporary copy of it that Update
 * destroys once it is neither playing nor paused. PlayOnce adds a minimum delay per name on top of
 * Play. The tables belong to the manager that woke last.
 */
#include "game/services/SimpleSoundManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace vorlin {

void SimpleSoundManager::Awake() {
    Instance = this;
    _sources.clear();
    _lastPlayed.clear();
    std::vector<AudioSource*> found;
    gameObject().GetComponentsInChildren<AudioSource>(found, true);
    for (AudioSource* s : found) {
        // Of two objects with the same name, the later one found replaces the earlier.
        _sources[s->gameObject().name] = s;
        // Lets the first PlayOnce through even at game time 0: 0 - (-100) = 100 exceeds any delay
        // below 100 seconds.
        _lastPlayed[s->gameObject().name] = -100.0;
    }
    copies_.reserve(16);
}

void SimpleSoundManager::OnDestroy() {
    // A newer manager may have refilled the shared tables, so only the current one clears them.
    if (Instance != this) return;
    Instance = nullptr;
    _sources.clear();
    _lastPlayed.clear();
}

void SimpleSoundManager::Update() {
    // Temporary copies go once they have finished.
    for (size_t i = 0; i < copies_.size();) {
        GameObject* o = copies_[i].Get();
        AudioSource* s = o ? o->GetComponent<AudioSource>() : nullptr;
        if (s && (s->isPlaying() || s->isPaused())) {
            ++i;
            continue;
        }
        if (o) scene().Destroy(o);
        // The last entry fills the gap and i stays put, so the moved copy is examined next.
        copies_[i] = copies_.back();
        copies_.pop_back();
    }
}

AudioSource* SimpleSoundManager::Source(std::string_view name) {
    auto it = _sources.find(name);
    return it == _sources.end() ? nullptr : it->second.Get();
}

AudioSource* SimpleSoundManager::Play(std::string_view name, bool instance, float volume, float pitch) {
    AudioSource* source = Source(name);
    if (!source) return nullptr;
    // Without a living manager there is no scene to hold a copy, and the registered source itself
    // is restarted.
    if (instance && Instance) {
        GameObject* copy = Instance->scene().CreateGameObject(std::string(name), &Instance->transform());
        AudioSource* s = copy->AddComponent<AudioSource>();
        s->CopySettingsFrom(*source);
        Instance->copies_.push_back(copy);
        source = s;
    }
    source->Stop();
    source->SetTime(0.0f);
    source->volume = volume;
    source->pitch = pitch;
    source->Play();
    return source;
}

void SimpleSoundManager::PlayOnce(std::string_view name, bool instance, float volume, float pitch,
                                  float minDelay) {
    auto it = _lastPlayed.find(name);
    if (it == _lastPlayed.end() || !Source(name)) return;
    const double now = Time::time();
    if (now - it->second > double(minDelay)) {
        Play(name, instance, volume, pitch);
        // Only a call that plays moves the time. With a minDelay of 0.5, after a play at 10.0 a
        // call at 10.3 is refused and one at 10.6 plays.
        it->second = now;
    }
}

void SimpleSoundManager::Stop(std::string_view name) {
    if (AudioSource* s = Source(name)) s->Stop();
}

}  // namespace vorlin
