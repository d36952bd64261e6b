/*
 * Holds volume levels in decibels and turns them into linear gain on demand. Groups sit in a flat
 * list with Master first and are linked upwards by parent pointers; none is removed, so pointers
 * to them stay valid as long as the mixer lives. Changes to a level, a mute or the tree raise a
 * version number, by which sources learn that their gain must be worked out again.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace vorlin {

float DecibelsToGain(float db) {
    // Written as a negation so that NaN also ends in silence. Above the floor, -20 dB gives 0.1.
    if (!(db > -80.0f)) return 0.0f;
    return std::pow(10.0f, db / 20.0f);
}

float GainToDecibels(float gain) {
    return gain <= 0.0001f ? -80.0f : 20.0f * std::log10(gain);
}

float AudioMixerGroup::EffectiveGain() const {
    float g = 1.0f;
    for (const AudioMixerGroup* p = this; p; p = p->parent_) {
        if (p->muted_) return 0.0f;
        g *= DecibelsToGain(p->volumeDb_);
    }
    return g;
}

AudioMixer::AudioMixer() {
    auto master = std::make_unique<AudioMixerGroup>();
    master->name_ = "Master";
    groups_.push_back(std::move(master));
}

void AudioMixer::Reset() {
    // Groups stay (sources point at them); their levels go back to 0 dB, unmuted.
    for (auto& g : groups_) {
        g->volumeDb_ = 0.0f;
        g->muted_ = false;
        // A ramp left running would overwrite the reset level on the next Update.
        g->fading_ = false;
    }
    ++version_;
}

AudioMixerGroup& AudioMixer::AddGroup(std::string_view name, std::string_view parent,
                                      std::string_view parameter, float volumeDb) {
    // The other arguments are ignored for an existing name.
    if (AudioMixerGroup* g = FindGroup(name)) return *g;
    auto g = std::make_unique<AudioMixerGroup>();
    g->name_ = std::string(name);
    g->parameter_ = std::string(parameter);
    AudioMixerGroup* p = parent.empty() ? nullptr : FindGroup(parent);
    // An unknown parent falls back to Master, so parents must be added before their children.
    g->parent_ = p ? p : &Master();
    g->volumeDb_ = volumeDb;
    groups_.push_back(std::move(g));
    ++version_;
    return *groups_.back();
}

AudioMixerGroup* AudioMixer::FindGroup(std::string_view name) const {
    for (auto& g : groups_)
        if (g->name_ == name) return g.get();
    return nullptr;
}

AudioMixerGroup* AudioMixer::GroupOfParameter(std::string_view parameter) const {
    // Groups without a parameter store an empty one, so an empty query would otherwise match
    // Master.
    if (parameter.empty()) return nullptr;
    for (auto& g : groups_)
        if (g->parameter_ == parameter) return g.get();
    return nullptr;
}

bool AudioMixer::SetFloat(std::string_view parameter, float db) {
    AudioMixerGroup* g = GroupOfParameter(parameter);
    if (!g || !std::isfinite(db)) return false;
    g->fading_ = false;
    g->volumeDb_ = db;
    ++version_;
    return true;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& db) const {
    const AudioMixerGroup* g = GroupOfParameter(parameter);
    if (!g) return false;
    db = g->volumeDb_;
    return true;
}

bool AudioMixer::ClearFloat(std::string_view parameter) {
    return SetFloat(parameter, 0.0f);
}

bool AudioMixer::FadeFloat(std::string_view parameter, float db, float seconds, AudioClock clock) {
    AudioMixerGroup* g = GroupOfParameter(parameter);
    if (!g || !std::isfinite(db)) return false;
    // Zero, negative and NaN durations apply at once, which also keeps Update's divisor positive.
    if (!(seconds > 0.0f)) return SetFloat(parameter, db);
    g->fading_ = true;
    g->fadeFrom_ = g->volumeDb_;
    g->fadeTo_ = db;
    g->fadeDuration_ = seconds;
    g->fadeElapsed_ = 0.0f;
    g->fadeClock_ = clock;
    return true;
}

void AudioMixer::SetMuted(std::string_view group, bool muted) {
    if (AudioMixerGroup* g = FindGroup(group); g && g->muted_ != muted) {
        g->muted_ = muted;
        ++version_;
    }
}

void AudioMixer::Update(float gameDelta, float realDelta) {
    for (auto& g : groups_) {
        if (!g->fading_) continue;
        g->fadeElapsed_ += g->fadeClock_ == AudioClock::Real ? realDelta : gameDelta;
        const float t = std::min(1.0f, g->fadeElapsed_ / g->fadeDuration_);
        // Linear in decibels: on a ramp from 0 to -40 dB over 2 s, 0.5 s in, t is 0.25 and the
        // level is -10 dB.
        g->volumeDb_ = g->fadeFrom_ + (g->fadeTo_ - g->fadeFrom_) * t;
        if (t >= 1.0f) g->fading_ = false;
        ++version_;
    }
}

}  // namespace vorlin
