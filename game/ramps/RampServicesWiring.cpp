// The drawing's and the bucket's calls into the screens, haptics, sounds and the audio mixer.
#include "engine/audio/AudioMixer.h"
#include "engine/core/Random.h"
#include "game/ramps/RampDrawer.h"
#include "game/ramps/RampHooks.h"
#include "game/services/Haptics.h"
#include "game/services/SimpleSoundManager.h"
#include "game/services/SoundManager.h"
#include "game/ui/UIController.h"

namespace vorlin {

void InstallRampServiceHooks() {
    RampHooks::ShowNoMoreIceText = [] {
        if (UIController::Instance) UIController::Instance->ShowNoMoreIceText();
    };
    RampHooks::HideNoMoreIceText = [] {
        if (UIController::Instance) UIController::Instance->HideNoMoreIceText();
    };
    RampHooks::TriggerHaptics = [](const std::string& kind) { Haptics::TriggerHaptics(kind); };
    RampHooks::SetMixerFloat = [](const std::string& name, float db) {
        if (SoundManager::Instance && SoundManager::Instance->mixer)
            SoundManager::Instance->mixer->SetFloat(name, db);
    };
    RampHooks::PlayOnce = [](const std::string& name, float volume, float pitchMin, float pitchMax,
                             float minDelay) {
        SimpleSoundManager::PlayOnce(name, false, volume, Random::Range(pitchMin, pitchMax), minDelay);
    };
}

}  // namespace vorlin
