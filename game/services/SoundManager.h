#pragma once
// Mutes and unmutes the effects and music groups of the mixer from the player's settings.
#include "engine/core/Component.h"

namespace vorlin {

class AudioMixer;
class AudioSource;

class SoundManager : public Component {
public:
    static inline SoundManager* Instance = nullptr;

    AudioMixer* mixer = nullptr;  // exposes "SFXVolume" and "MusicVolume" (decibels)
    bool play = false;
    AudioSource* GPEAudioSource = nullptr;
    float MusicMasterVolume = 0.0f;  // music level when unmuted, dB
    float SFXMasterVolume = 8.6f;    // effects level when unmuted, dB
    bool MusicActiveByDefault = true;
    bool SoundActiveByDefault = true;

    // The level a muted group is set to.
    static constexpr float MutedVolume = -140.0f;

    void Awake() override;
    void OnDestroy() override;

    void MuteSound();
    void UnmuteSound();
    void MuteMusic();
    void UnmuteMusic();
    void PlayGPESound();
    void Play() { play = true; }
};

}  // namespace vorlin
