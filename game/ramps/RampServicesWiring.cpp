// The drawing's calls into haptics and the audio mixer.
#include "engine/audio/AudioMixer.h"
#include "game/ramps/RampDrawer.h"
#include "game/ramps/RampHooks.h"
#include "game/services/Haptics.h"
#include "game/services/SoundManager.h"

namespace vorlin {

void WireRampServices(RampHooks& ramps) {
    ramps.TriggerHaptics = [](const std::string& kind) { Haptics::TriggerHaptics(kind); };
    ramps.SetMixerFloat = [](const std::string& name, float db) {
        if (SoundManager::Instance && SoundManager::Instance->mixer)
            SoundManager::Instance->mixer->SetFloat(name, db);
    };
}

}  // namespace vorlin
