/*
 * Plays music and sound effects on a pool of AudioSource components that it adds to its own game
 * object. A play call takes a source from the pool, lists it as playing or looping and adds a
 * watch for it. Update counts down each watch, starts delayed sounds and returns a source to the
 * pool once it has stopped, so the stop calls leave that step to it. The openSound switch, kept in
 * the settings, blocks new sounds.
 */
#include "game/services/KxAudioManager.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/io/Settings.h"

namespace vorlin {

namespace {

bool Contains(const std::vector<AudioSource*>& v, const AudioSource* s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

void Remove(std::vector<AudioSource*>& v, const AudioSource* s) {
    std::erase(v, s);
}

}  // namespace

void KxAudioManager::Awake() {
    if (!instance) instance = this;
    const int n = std::max(0, InitialPoolSize);
    audioSourcePool.reserve(size_t(n) + 8);
    playingSources.reserve(size_t(n) + 8);
    loopingSources.reserve(size_t(n) + 8);
    pausedStateList.reserve(size_t(n) + 8);
    watches_.reserve(size_t(n) + 8);
    for (int i = 0; i < n; ++i) audioSourcePool.push_back(NewSource());
    // Sound is on when nothing was saved; any stored value but 1 turns it off.
    openSound = Settings::GetInt("SOUNDMUSIC1", 1) == 1;
}

void KxAudioManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

AudioSource* KxAudioManager::NewSource() {
    AudioSource* s = gameObject().AddComponent<AudioSource>();
    s->SetOutputGroup(outputGroup);
    return s;
}

void KxAudioManager::OnApplicationFocus(bool focused) {
    if (focused)
        ResumeAllAudio();
    else
        PauseAllAudio();
}

std::shared_ptr<AudioClip> KxAudioManager::GetClip(const std::string& clipName) {
    if (auto it = soundCache.find(clipName); it != soundCache.end()) return it->second;
    std::shared_ptr<AudioClip> clip = AudioEngine::Instance().LoadClip(audioPath + clipName);
    soundCache.emplace(clipName, clip);  // a missing clip is remembered as missing
    return clip;
}

void KxAudioManager::PlayMusic(const std::string& clipName, float volume, float pitch, bool isLoop,
                               bool isFadeIn, float delay) {
    if (isPlayingMusic || !openSound) return;
    std::shared_ptr<AudioClip> clip = GetClip(clipName);
    // The flag below is set once the clip is there, so a missing clip does not block later music.
    if (!clip) return;
    isPlayingMusic = true;
    musicSource = PlayAudioClip(clip, volume, pitch, isLoop, isFadeIn, delay);
}

AudioSource* KxAudioManager::PlayAudioClip(const std::string& clipName, float volume, float pitch,
                                           bool isLoop, bool isFadeIn, float delay) {
    return PlayAudioClip(GetClip(clipName), volume, pitch, isLoop, isFadeIn, delay);
}

AudioSource* KxAudioManager::PlayAudioClip(const std::shared_ptr<AudioClip>& clip, float volume, float pitch,
                                           bool isLoop, bool isFadeIn, float delay) {
    if (!openSound || !clip) return nullptr;
    AudioSource* s = TakeSource(isLoop);
    s->loop = isLoop;
    s->SetClip(clip);
    s->pitch = pitch;
    // A fade left from the source's last use would go on changing the volume set on the next line.
    s->StopFades();
    s->volume = isFadeIn ? 0.0f : volume;
    Watch w;
    w.source = s;
    w.delay = std::max(0.0f, delay);
    w.fadeInTo = isFadeIn ? volume : -1.0f;
    // Without a delay the sound starts in this call; otherwise Update starts it when the delay has
    // run out. fadeInTo is the target volume, and -1 means no fade.
    if (w.delay <= 0.0f) StartWatch(w);
    watches_.push_back(w);
    return s;
}

void KxAudioManager::StartWatch(Watch& w) {
    w.delay = 0.0f;
    w.nextCheck = 0.5f;
    w.source->Play();
    if (w.fadeInTo >= 0.0f) w.source->FadeVolume(w.fadeInTo, fadeInDuration, AudioClock::Real);
}

void KxAudioManager::PlayAudioSource(AudioSource* s) {
    if (!s || !openSound) return;
    s->Play();
    // Only sources taken from this manager are watched; a foreign one is just played. One watch
    // per source is enough, so playing it again adds none while the first is still there.
    if (!InUse(s)) return;
    for (const Watch& w : watches_)
        if (w.source == s) return;
    Watch w;
    w.source = s;
    w.nextCheck = 0.5f;
    watches_.push_back(w);
}

// The source is listed as in use at once but has no watch yet, so it stays with the caller; Update
// returns it to the pool only after PlayAudioSource gave it a watch and it has stopped.
AudioSource* KxAudioManager::GetNewAudioSourceWithClip(const std::string& clipName, bool isLoop) {
    std::shared_ptr<AudioClip> clip = GetClip(clipName);
    if (!clip) return nullptr;
    AudioSource* s = TakeSource(isLoop);
    s->loop = isLoop;
    s->SetClip(clip);
    return s;
}

AudioSource* KxAudioManager::TakeSource(bool isLoop) {
    AudioSource* s = nullptr;
    if (audioSourcePool.empty()) {
        s = NewSource();
    } else {
        s = audioSourcePool.back();
        audioSourcePool.pop_back();
    }
    // Sources made beyond the pool are tracked too, so stopping and pausing reach them.
    (isLoop ? loopingSources : playingSources).push_back(s);
    return s;
}

void KxAudioManager::ReturnSource(AudioSource* s) {
    // A source in the pool twice would be handed to two callers.
    if (Contains(audioSourcePool, s)) return;
    if (s == musicSource) musicSource = nullptr;
    s->StopFades();
    s->SetClip(nullptr);
    s->pitch = 1.0f;
    s->loop = false;
    s->Stop();
    audioSourcePool.push_back(s);
    Remove(playingSources, s);
    Remove(loopingSources, s);
}

bool KxAudioManager::InUse(const AudioSource* s) const {
    return Contains(playingSources, s) || Contains(loopingSources, s);
}

void KxAudioManager::StopAudioSource(AudioSource* s, float fadeDuration) {
    if (!s || !InUse(s)) return;
    if (fadeDuration > 0.0f) {
        s->FadeVolume(0.0f, fadeDuration, AudioClock::Real, true);
        return;
    }
    s->StopFades();
    s->volume = 0.0f;
    s->Stop();
}

void KxAudioManager::StopAllAudio(std::function<void()> callback) {
    // A second call before the next Update does not wait: its callback runs at once, and the first
    // call's callback stays pending.
    if (isBusyStoppingAudioSources) {
        if (callback) callback();
        return;
    }
    isBusyStoppingAudioSources = true;
    isPlayingMusic = false;
    musicSource = nullptr;
    for (auto* list : {&playingSources, &loopingSources})
        for (AudioSource* s : *list) {
            s->StopFades();
            s->volume = 0.0f;
            s->Stop();
        }
    // Sources still waiting for their delay must not start any more.
    for (Watch& w : watches_) w.delay = 0.0f;
    stopCallback_ = std::move(callback);
    stopPending_ = true;
}

void KxAudioManager::PauseAllAudio() {
    for (auto* list : {&playingSources, &loopingSources})
        for (AudioSource* s : *list) {
            s->Pause();
            // A second pause without a resume in between must not list a source twice.
            if (!Contains(pausedStateList, s)) pausedStateList.push_back(s);
        }
}

void KxAudioManager::ResumeAllAudio() {
    for (AudioSource* s : pausedStateList) s->UnPause();
    pausedStateList.clear();
}

bool KxAudioManager::GetPauseStateOf(const AudioSource* s) const {
    return Contains(pausedStateList, s);
}

// openSound is set before PlayMusic, which refuses to start while it is false. Switching off
// clears isPlayingMusic through StopAllAudio, so switching on again starts "bgm" anew.
void KxAudioManager::SetSound(bool open) {
    openSound = open;
    Settings::SetInt("SOUNDMUSIC1", open ? 1 : 0);
    if (!open)
        StopAllAudio();
    else if (!isPlayingMusic)
        PlayMusic("bgm", 0.75f, 1.0f, true, false, 0.0f);
}

const AudioClip* KxAudioManager::MusicPlaying() const {
    if (!musicSource || !InUse(musicSource) || !musicSource->isPlaying()) return nullptr;
    return musicSource->clip().get();
}

void KxAudioManager::Update() {
    if (stopPending_) {
        // The frame after StopAllAudio.
        stopPending_ = false;
        isBusyStoppingAudioSources = false;
        // The callback is moved out and the busy flag cleared before the call, so that it may call
        // StopAllAudio again with a callback of its own.
        if (auto cb = std::move(stopCallback_)) {
            stopCallback_ = nullptr;
            cb();
        }
    }
    const float dt = Time::deltaTime();
    // A finished watch is overwritten by the last one and i stays, so the moved watch is still
    // looked at in this frame; the order of the watches is not kept.
    for (size_t i = 0; i < watches_.size();) {
        Watch& w = watches_[i];
        AudioSource* s = w.source;
        bool done = false;
        if (!InUse(s)) {
            done = true;  // returned or taken over elsewhere
        } else if (w.delay > 0.0f) {
            w.delay -= dt;
            if (w.delay <= 0.0f) {
                if (isBusyStoppingAudioSources) {
                    w.delay = 0.0f;  // stopped before it started
                    w.nextCheck = 0.0f;
                } else {
                    StartWatch(w);
                }
            }
        } else {
            w.nextCheck -= dt;
            if (w.nextCheck <= 0.0f) {
                // Adding instead of setting keeps the half-second beat: a check reached at -0.02
                // comes again after 0.48 s.
                w.nextCheck += 0.5f;
                // The paused list is asked too, so that a paused source is not taken for one that
                // has ended.
                if (!s->isPlaying() && !GetPauseStateOf(s)) {
                    ReturnSource(s);
                    done = true;
                }
            }
        }
        if (done) {
            watches_[i] = watches_.back();
            watches_.pop_back();
        } else {
            ++i;
        }
    }
}

}  // namespace vorlin
