/*
 * Sets the effects and music levels by writing decibel values to two exposed mixer parameters, and
 * on waking hands its default on/off flags to the save type. It keeps no record of whether a group
 * is muted.
 */
#include "game/services/SoundManager.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioSource.h"
#include "game/core/GameManager.h"

namespace vorlin {

void SoundManager::Awake() {
    Instance = this;
    if (!mixer) mixer = &AudioEngine::Instance().Mixer();
    // A save record created from now on starts with these.
    GameManager<VorlinSave>::SoundActiveByDefault = SoundActiveByDefault;
    GameManager<VorlinSave>::MusicActiveByDefault = MusicActiveByDefault;
}

void SoundManager::OnDestroy() {
    // A manager that woke later may already have taken Instance, so only the current holder clears
    // it.
    if (Instance == this) Instance = nullptr;
}

void SoundManager::MuteSound() {
    if (mixer) mixer->SetFloat("SFXVolume", MutedVolume);
}

void SoundManager::UnmuteSound() {
    if (mixer) mixer->SetFloat("SFXVolume", SFXMasterVolume);
}

void SoundManager::MuteMusic() {
    if (mixer) mixer->SetFloat("MusicVolume", MutedVolume);
}

void SoundManager::UnmuteMusic() {
    if (mixer) mixer->SetFloat("MusicVolume", MusicMasterVolume);
}

void SoundManager::PlayGPESound() {
    if (GPEAudioSource) GPEAudioSource->Play();
}

}  // namespace vorlin
