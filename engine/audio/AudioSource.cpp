/*
 * Plays one clip through a device voice when there is one, and otherwise keeps time on its own
 * cursor. state_ holds the play state, while the voice is created when needed and counts only if
 * its generation matches the engine's current one. EngineUpdate advances the fade, then brings
 * state_ in line with the voice or moves the cursor, and last sends changed settings to the voice.
 * The applied* fields remember what was last sent, so unchanged values cost no device call.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AlDevice.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioEngine.h"

namespace vorlin {

AudioSource::AudioSource() {
    AudioEngine& engine = AudioEngine::Instance();
    engine.EnsureStarted();
    engine.RegisterSource(this);
}

AudioSource::~AudioSource() {
    ReleaseVoice();
    AudioEngine::Instance().UnregisterSource(this);
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    if (clip == clip_) return;
    Stop();
    clip_ = std::move(clip);
    if (HasVoice()) al::SetBuffer(voice_, 0);
}

void AudioSource::SetOutputGroup(std::string_view groupName) {
    AudioMixer& mixer = AudioEngine::Instance().Mixer();
    AudioMixerGroup* g = mixer.FindGroup(groupName);
    group_ = g ? g : &mixer.Master();
}

bool AudioSource::HasVoice() const {
    return voice_ != 0 && voiceGeneration_ == AudioEngine::Instance().DeviceGeneration();
}

void AudioSource::Play() {
    if (!clip_ || !isActiveAndEnabled()) return;
    state_ = State::Playing;
    // The start time set by SetTime serves one Play; calling Play again during playback restarts
    // from zero.
    cursor_ = std::min(startAt_, clip_->length());
    startAt_ = 0.0f;
    StartVoice();
}

void AudioSource::StartVoice() {
    AudioEngine& engine = AudioEngine::Instance();
    if (!engine.HasDevice() || !clip_) return;
    if (!HasVoice()) {
        voice_ = al::CreateVoice();
        voiceGeneration_ = engine.DeviceGeneration();
        // voice_ stays 0, so EngineUpdate asks again on each frame while the source plays.
        if (!voice_) return;  // out of voices: the source carries on without output
    }
    al::SetBuffer(voice_, clip_->DeviceBuffer());
    // Forced, since the applied* values may describe an earlier voice.
    ApplyVoiceSettings(engine.Mixer().Version(), true);
    al::Play(voice_);
    if (cursor_ > 0.0f) al::SetOffset(voice_, cursor_);
    if (state_ == State::Paused) al::Pause(voice_);
}

void AudioSource::Stop() {
    state_ = State::Stopped;
    cursor_ = 0.0f;
    startAt_ = 0.0f;
    if (HasVoice()) al::Stop(voice_);
}

void AudioSource::Pause() {
    if (state_ != State::Playing) return;
    // Saved so that UnPause can start a new voice from here if the device was closed meanwhile.
    cursor_ = time();
    state_ = State::Paused;
    if (HasVoice()) al::Pause(voice_);
}

void AudioSource::UnPause() {
    if (state_ != State::Paused) return;
    state_ = State::Playing;
    if (HasVoice() && al::State(voice_) == al::VoiceState::Paused)
        al::Play(voice_);
    else
        StartVoice();
}

bool AudioSource::isPlaying() const {
    if (state_ != State::Playing) return false;
    // The device knows that a clip has ended before EngineUpdate moves state_ on.
    if (HasVoice()) return al::State(voice_) == al::VoiceState::Playing;
    return true;
}

float AudioSource::time() const {
    if (state_ == State::Stopped) return startAt_;
    if (HasVoice() && al::State(voice_) != al::VoiceState::Stopped) return al::Offset(voice_);
    return cursor_;
}

void AudioSource::SetTime(float seconds) {
    const float len = clip_ ? clip_->length() : 0.0f;
    // NaN and infinity become 0; without a clip the range is empty and the result is 0.
    const float t = std::clamp(std::isfinite(seconds) ? seconds : 0.0f, 0.0f, len);
    if (state_ == State::Stopped) {
        startAt_ = t;
        return;
    }
    cursor_ = t;
    if (HasVoice()) al::SetOffset(voice_, t);
}

void AudioSource::FadeVolume(float target, float seconds, AudioClock clock, bool stopAtEnd,
                             std::function<void()> onComplete) {
    fade_.active = true;
    // A fade starts from the current volume, so replacing a running one makes no jump; the
    // replaced callback is dropped uncalled.
    fade_.from = volume;
    fade_.to = target;
    fade_.duration = std::max(0.0f, seconds);
    fade_.elapsed = 0.0f;
    fade_.clock = clock;
    fade_.stopAtEnd = stopAtEnd;
    fade_.onComplete = std::move(onComplete);
}

void AudioSource::StopFades() {
    fade_.active = false;
    fade_.onComplete = nullptr;
}

void AudioSource::CopySettingsFrom(const AudioSource& other) {
    SetClip(other.clip_);
    volume = other.volume;
    pitch = other.pitch;
    loop = other.loop;
    mute = other.mute;
    group_ = other.group_;
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::ReleaseVoice() {
    if (HasVoice()) al::DeleteVoice(voice_);
    voice_ = 0;
}

void AudioSource::EngineUpdate(float gameDelta, float realDelta, uint64_t mixerVersion) {
    if (fade_.active) {
        fade_.elapsed += fade_.clock == AudioClock::Real ? realDelta : gameDelta;
        // A zero duration finishes at the first update without dividing by it. Fading from 1 to 0
        // over 2 s, 0.5 s in, t is 0.25 and volume 0.75.
        const float t = fade_.duration > 0.0f ? std::min(1.0f, fade_.elapsed / fade_.duration) : 1.0f;
        volume = fade_.from + (fade_.to - fade_.from) * t;
        if (t >= 1.0f) {
            fade_.active = false;
            if (fade_.stopAtEnd) Stop();
            // The callback is moved out and the fade closed before the call, so the callback may
            // start a new fade on this source.
            if (auto done = std::move(fade_.onComplete)) {
                fade_.onComplete = nullptr;
                done();
            }
        }
    }
    if (state_ == State::Playing) {
        if (AudioEngine::Instance().HasDevice() && !HasVoice()) StartVoice();  // the device came later
        if (HasVoice()) {
            if (al::State(voice_) == al::VoiceState::Stopped) {
                state_ = State::Stopped;
                cursor_ = 0.0f;
            }
        } else if (clip_) {
            const float len = clip_->length();
            // Without a voice the cursor follows real time scaled by pitch: 0.5 s at pitch 2 moves
            // it by 1 s, and a negative pitch holds it still.
            cursor_ += realDelta * std::max(0.0f, pitch);
            if (cursor_ >= len) {
                // Looping keeps the overshoot: 2.25 s in a 2 s clip becomes 0.25. An empty clip
                // stops even when looped, as fmod by zero gives NaN.
                if (loop && len > 0.0f)
                    cursor_ = std::fmod(cursor_, len);
                else
                    Stop();
            }
        }
    }
    if (HasVoice()) ApplyVoiceSettings(mixerVersion, false);
}

void AudioSource::ApplyVoiceSettings(uint64_t mixerVersion, bool force) {
    if (force || mixerVersion != appliedMixerVersion_ || volume != appliedVolume_ || mute != appliedMute_ ||
        group_ != appliedGroup_) {
        AudioMixer& mixer = AudioEngine::Instance().Mixer();
        const AudioMixerGroup& g = group_ ? *group_ : mixer.Master();
        const float gain = mute ? 0.0f : std::max(0.0f, volume) * g.EffectiveGain();
        appliedMixerVersion_ = mixerVersion;
        appliedVolume_ = volume;
        appliedMute_ = mute;
        appliedGroup_ = group_;
        if (force || gain != appliedGain_) {
            al::SetGain(voice_, gain);
            appliedGain_ = gain;
        }
    }
    if (force || pitch != appliedPitch_) {
        al::SetPitch(voice_, pitch);
        appliedPitch_ = pitch;
    }
    if (force || loop != appliedLoop_) {
        al::SetLooping(voice_, loop);
        appliedLoop_ = loop;
    }
}

}  // namespace vorlin
