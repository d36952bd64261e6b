#pragma once
// Where the rider reaches subsystems that it does not own: sounds and music, haptics, the ramps
// it rides and digs through, its ice bucket, the finish object and a few controller services.
// Each rider has its own copy (`CharacterController::hooks`), handed to it when it is created
// from the frame loop's `riderHooks`, which the installers fill (each group names its
// installer). Unfilled seams log once and stay neutral, so the rider runs alone in tests.
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "game/core/Seam.h"

namespace vorlin {

class GameObject;

// The two looping sources of the controller that the rider drives.
enum class RiderSource { Slide, Walk };

// What the rider needs to know about a ramp it touches.
struct RampFacts {
    float Angle = 0.0f;  // degrees above horizontal, in (-180, 180]
    bool IsGoingBackward = false;
    bool HasPreviousRamp = false;
    bool HasNextRamp = false;
    bool IsBoostRamp = false;
};

struct RiderHooks {
    // ---- sounds by name (volume, pitch) (WireRiderServices)
    Seam<void(const std::string&, float, float)> PlaySound{"RiderHooks.PlaySound"};
    Seam<void(const std::string&, float, float, float minDelay)> PlaySoundOnce{"RiderHooks.PlaySoundOnce"};
    Seam<void(const std::string&)> StopSound{"RiderHooks.StopSound"};
    Seam<void(const std::string&, float)> SetSoundPitch{"RiderHooks.SetSoundPitch"};
    Seam<void(const std::string&, float)> SetSoundVolume{"RiderHooks.SetSoundVolume"};

    // ---- the controller's looping sources; fades run on real time and replace running ones
    // (WireRiderServices)
    Seam<void(RiderSource, float volume, float seconds)> FadeSource{"RiderHooks.FadeSource"};
    Seam<void(RiderSource, float)> SetSourceVolume{"RiderHooks.SetSourceVolume"};
    Seam<void(RiderSource, float)> SetSourcePitch{"RiderHooks.SetSourcePitch"};
    Seam<void(RiderSource, float volume)> RestartSource{"RiderHooks.RestartSource"};
    Seam<void(RiderSource)> StopSource{"RiderHooks.StopSource"};
    // A mixer's exposed parameter faded over real seconds.
    Seam<void(const std::string&, float value, float seconds)> FadeMixerFloat{"RiderHooks.FadeMixerFloat"};

    // ---- music of the boost (WireRiderServices)
    Seam<bool()> BoostMusicEnabled{"RiderHooks.BoostMusicEnabled", false};
    Seam<void(float volume)> PlayBoostMusic{"RiderHooks.PlayBoostMusic"};
    Seam<bool()> BoostMusicPlaying{"RiderHooks.BoostMusicPlaying", false};
    Seam<void(float seconds)> FadeOutBoostMusic{"RiderHooks.FadeOutBoostMusic"};
    Seam<void()> StopPublisherAudio{"RiderHooks.StopPublisherAudio"};
    Seam<void(const std::string&, float volume)> PlayMusic{"RiderHooks.PlayMusic"};

    // ---- haptics by feedback kind ("ImpactLight", "ImpactMedium", "ImpactHeavy", ...)
    // (WireRiderServices)
    Seam<void(const std::string&)> Haptic{"RiderHooks.Haptic"};

    // ---- ramps, reached from a "Ramp" collider's object (WireRampsToRider). Unfilled, the object
    // is read as a lone segment tilted by its own z angle, and exploding it destroys it.
    Seam<std::optional<RampFacts>(GameObject&)> GetRamp{"RiderHooks.GetRamp", std::nullopt};
    Seam<void(GameObject&, float radius)> RefreshSprinkles{"RiderHooks.RefreshSprinkles"};
    Seam<void(GameObject&)> ChainExplode{"RiderHooks.ChainExplode"};

    // ---- the ice bucket object carried on the back (WireIceBucket)
    Seam<void(GameObject&, float capacity)> InitIceBucket{"RiderHooks.InitIceBucket"};
    Seam<void(GameObject&)> ResetIceBucketPos{"RiderHooks.ResetIceBucketPos"};
    Seam<void(GameObject&, int)> IncreaseIce{"RiderHooks.IncreaseIce"};
    Seam<void(GameObject&)> ShatterAllIce{"RiderHooks.ShatterAllIce"};
    Seam<int(GameObject&)> IceCapacity{"RiderHooks.IceCapacity", 0};

    // ---- the finish object and sequence (InstallEnding)
    Seam<std::optional<glm::vec3>()> FinishRampOrigin{"RiderHooks.FinishRampOrigin", std::nullopt};
    Seam<float()> PanelSpacingX{"RiderHooks.PanelSpacingX", 4.0f};
    // The rider entered panel `index` at `position`: the ground wave starts and the panel is told.
    Seam<void(int index, const glm::vec3& position)> EnteredScorePanel{"RiderHooks.EnteredScorePanel"};
    // Airborne for a second after the final stroke.
    Seam<void()> PlayerAtTheEnd{"RiderHooks.PlayerAtTheEnd"};

    // ---- level services: the tutorial (InstallTutorial), revive (InstallEnding)
    Seam<bool()> IsTutoZoneActive{"RiderHooks.IsTutoZoneActive", false};
    Seam<void(float seconds)> StartInvincibility{"RiderHooks.StartInvincibility"};
    Seam<void()> StopReviveBlink{"RiderHooks.StopReviveBlink"};
    Seam<float()> ReviveInvincibleTime{"RiderHooks.ReviveInvincibleTime", 3.0f};
};

}  // namespace vorlin
