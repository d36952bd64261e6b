#pragma once
// Where the rider reaches subsystems that it does not own: sounds and music, haptics, the ramps
// it rides and digs through, its ice bucket, the finish object and a few controller services.
// Each hook is neutral until its owner installs it (RiderWiring.cpp installs the ones whose
// owners exist), so the rider runs alone in tests.
#include <functional>
#include <optional>
#include <string>

#include <glm/glm.hpp>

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
    // ---- sounds by name (volume, pitch)
    static inline std::function<void(const std::string&, float, float)> PlaySound = [](const std::string&,
                                                                                       float, float) {};
    static inline std::function<void(const std::string&, float, float, float)> PlaySoundOnce =
        [](const std::string&, float, float, float) {};
    static inline std::function<void(const std::string&)> StopSound = [](const std::string&) {};
    static inline std::function<void(const std::string&, float)> SetSoundPitch = [](const std::string&,
                                                                                    float) {};
    static inline std::function<void(const std::string&, float)> SetSoundVolume = [](const std::string&,
                                                                                     float) {};

    // ---- the controller's looping sources; fades run on real time and replace running ones
    static inline std::function<void(RiderSource, float volume, float seconds)> FadeSource =
        [](RiderSource, float, float) {};
    static inline std::function<void(RiderSource, float)> SetSourceVolume = [](RiderSource, float) {};
    static inline std::function<void(RiderSource, float)> SetSourcePitch = [](RiderSource, float) {};
    static inline std::function<void(RiderSource, float volume)> RestartSource = [](RiderSource, float) {};
    static inline std::function<void(RiderSource)> StopSource = [](RiderSource) {};
    // A mixer's exposed parameter faded over real seconds.
    static inline std::function<void(const std::string&, float value, float seconds)> FadeMixerFloat =
        [](const std::string&, float, float) {};

    // ---- music of the boost
    static inline std::function<bool()> BoostMusicEnabled = [] { return false; };
    static inline std::function<void(float volume)> PlayBoostMusic = [](float) {};
    static inline std::function<bool()> BoostMusicPlaying = [] { return false; };
    static inline std::function<void(float seconds)> FadeOutBoostMusic = [](float) {};
    static inline std::function<void()> StopPublisherAudio = [] {};
    static inline std::function<void(const std::string&, float volume)> PlayMusic = [](const std::string&,
                                                                                       float) {};

    // ---- haptics by feedback kind ("ImpactLight", "ImpactMedium", "ImpactHeavy", ...)
    static inline std::function<void(const std::string&)> Haptic = [](const std::string&) {};

    // ---- ramps, reached from a "Ramp" collider's object. Without a ramp component the object is
    // read as a lone segment tilted by its own z angle, and exploding it destroys it.
    static inline std::function<std::optional<RampFacts>(GameObject&)> GetRamp;
    static inline std::function<void(GameObject&, float radius)> RefreshSprinkles = [](GameObject&, float) {};
    static inline std::function<void(GameObject&)> ChainExplode;

    // ---- the ice bucket object carried on the back
    static inline std::function<void(GameObject&, float capacity)> InitIceBucket = [](GameObject&, float) {};
    static inline std::function<void(GameObject&)> ResetIceBucketPos = [](GameObject&) {};
    static inline std::function<void(GameObject&, int)> IncreaseIce = [](GameObject&, int) {};
    static inline std::function<void(GameObject&)> ShatterAllIce = [](GameObject&) {};
    static inline std::function<int(GameObject&)> IceCapacity = [](GameObject&) { return 0; };

    // ---- the finish object and sequence
    static inline std::function<std::optional<glm::vec3>()> FinishRampOrigin = [] {
        return std::optional<glm::vec3>();
    };
    static inline std::function<float()> PanelSpacingX = [] { return 4.0f; };
    // The rider entered panel `index` at `position`: the ground wave starts and the panel is told.
    static inline std::function<void(int index, const glm::vec3& position)> EnteredScorePanel =
        [](int, const glm::vec3&) {};
    // Airborne for a second after the final stroke.
    static inline std::function<void()> PlayerAtTheEnd = [] {};

    // ---- level services
    static inline std::function<bool()> IsTutoZoneActive = [] { return false; };
    static inline std::function<void(float seconds)> StartInvincibility = [](float) {};
    static inline std::function<void()> StopReviveBlink = [] {};
    static inline std::function<float()> ReviveInvincibleTime = [] { return 3.0f; };
};

}  // namespace vorlin
