#pragma once
// A tree of mixer groups (Master at the root). Each group has a volume in decibels, which may be
// exposed under a parameter name ("SFXVolume", "MusicVolume", ...), and a mute switch; a sound
// routed to a group is heard at the product of the gains on the way to Master.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioTypes.h"

namespace vorlin {

class AudioMixerGroup {
public:
    const std::string& name() const { return name_; }
    AudioMixerGroup* parent() const { return parent_; }
    float volumeDb() const { return volumeDb_; }
    bool muted() const { return muted_; }
    // Linear gain of this group and every group above it.
    float EffectiveGain() const;

private:
    friend class AudioMixer;
    std::string name_;
    std::string parameter_;
    AudioMixerGroup* parent_ = nullptr;
    float volumeDb_ = 0.0f;
    bool muted_ = false;
    // A running ramp of the volume.
    bool fading_ = false;
    float fadeFrom_ = 0.0f, fadeTo_ = 0.0f, fadeDuration_ = 0.0f, fadeElapsed_ = 0.0f;
    AudioClock fadeClock_ = AudioClock::Real;
};

class AudioMixer {
public:
    AudioMixer();

    AudioMixerGroup& Master() { return *groups_.front(); }
    // Adds a group under parent (Master when empty); an existing name returns that group.
    AudioMixerGroup& AddGroup(std::string_view name, std::string_view parent = "",
                              std::string_view parameter = "", float volumeDb = 0.0f);
    AudioMixerGroup* FindGroup(std::string_view name) const;
    AudioMixerGroup* GroupOfParameter(std::string_view parameter) const;

    // Exposed parameters: false for a name the mixer does not expose. Setting one stops its ramp.
    bool SetFloat(std::string_view parameter, float db);
    bool GetFloat(std::string_view parameter, float& db) const;
    bool ClearFloat(std::string_view parameter);  // back to 0 dB
    // Ramps a parameter to db over seconds of game or real time.
    bool FadeFloat(std::string_view parameter, float db, float seconds, AudioClock clock);
    void SetMuted(std::string_view group, bool muted);

    // Advances ramps (called by the audio engine every frame).
    void Update(float gameDelta, float realDelta);
    // Changes whenever any gain may have changed (sources re-apply their gain then).
    uint64_t Version() const { return version_; }
    // Every group back to 0 dB and unmuted.
    void Reset();

private:
    std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
    uint64_t version_ = 1;
};

// Decibels to a linear gain; -80 dB and below are silence.
float DecibelsToGain(float db);
float GainToDecibels(float gain);

}  // namespace vorlin
