#pragma once
// A sound player on a scene object: one clip at a time with volume, pitch, loop and a mixer
// group. Play position and state are kept by the source itself, so the game behaves the same
// with and without an output device (a silent run advances the position with real time).
#include <functional>
#include <memory>
#include <string_view>

#include "engine/audio/AudioTypes.h"
#include "engine/core/Component.h"

namespace vorlin {

class AudioClip;
class AudioMixerGroup;

class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    void SetClip(std::shared_ptr<AudioClip> clip);

    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool mute = false;

    AudioMixerGroup* outputAudioMixerGroup() const { return group_; }
    void SetOutputGroup(AudioMixerGroup* group) { group_ = group; }
    // By the group's name in the engine's mixer; Master when unknown.
    void SetOutputGroup(std::string_view groupName);

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    bool isPlaying() const;
    bool isPaused() const { return state_ == State::Paused; }
    // Play position in seconds.
    float time() const;
    void SetTime(float seconds);

    // Ramps volume to target over seconds of game or real time; optionally stops at the end and
    // then calls onComplete. A new fade replaces the running one.
    void FadeVolume(float target, float seconds, AudioClock clock, bool stopAtEnd = false,
                    std::function<void()> onComplete = nullptr);
    void StopFades();
    bool isFading() const { return fade_.active; }

    // Copies the settings (clip, levels, loop, group) of another source.
    void CopySettingsFrom(const AudioSource& other);

    void OnDisable() override;

    // Whether the frame's update has anything to do: a stopped or paused source without a fade
    // or an output voice has none.
    bool NeedsEngineUpdate() const { return fade_.active || state_ == State::Playing || voice_ != 0; }
    // Called by the audio engine once per frame.
    void EngineUpdate(float gameDelta, float realDelta, uint64_t mixerVersion);
    // Drops the output voice (before the device closes).
    void ReleaseVoice();

private:
    enum class State { Stopped, Playing, Paused };
    bool HasVoice() const;
    void StartVoice();
    void ApplyVoiceSettings(uint64_t mixerVersion, bool force);

    std::shared_ptr<AudioClip> clip_;
    AudioMixerGroup* group_ = nullptr;
    State state_ = State::Stopped;
    float cursor_ = 0.0f;   // play position while there is no voice
    float startAt_ = 0.0f;  // position set while stopped, used by the next Play
    unsigned voice_ = 0;
    uint64_t voiceGeneration_ = 0;
    float appliedVolume_ = -1.0f;
    float appliedGain_ = -1.0f;
    float appliedPitch_ = -1.0f;
    bool appliedLoop_ = false;
    bool appliedMute_ = false;
    const AudioMixerGroup* appliedGroup_ = nullptr;
    uint64_t appliedMixerVersion_ = 0;
    struct Fade {
        bool active = false;
        float from = 0.0f, to = 0.0f, duration = 0.0f, elapsed = 0.0f;
        AudioClock clock = AudioClock::Game;
        bool stopAtEnd = false;
        std::function<void()> onComplete;
    } fade_;
};

}  // namespace vorlin
