#pragma once
// Where drawing and the ice bucket reach subsystems they do not own: the tutorial, the screens'
// notices and final prompts, the camera's finish mode, the rider, the boost switch, haptics,
// sounds and the audio mixer. Each hook is neutral until its owner installs it, so drawing runs
// on its own in tests.
#include <functional>
#include <string>

#include <glm/glm.hpp>

namespace vorlin {

struct RampHooks {
    // ---- tutorial (zones and their stroke rules)
    static inline std::function<bool()> IsTutoZoneActive = [] { return false; };
    static inline std::function<bool()> IsTutorialFinished = [] { return true; };
    // Moves a stroke's first point onto the active zone's ramp line.
    static inline std::function<void(glm::vec3& point)> SnapStrokeStart = [](glm::vec3&) {};
    // Whether a point lies left of the active zone's first ramp-line point (the stroke waits).
    static inline std::function<bool(const glm::vec3& point)> IsLeftOfTutorialLine = [](const glm::vec3&) {
        return false;
    };

    // ---- screens
    static inline std::function<void()> ShowNoMoreIceText = [] {};
    static inline std::function<void()> HideNoMoreIceText = [] {};
    // The final text, the final hand and the final tutorial, hidden once the final stroke is drawn.
    static inline std::function<void()> HideFinalPrompts = [] {};

    // ---- camera and rider
    static inline std::function<void()> CameraToFinishMode = [] {};
    static inline std::function<void()> RiderToWalking = [] {};
    // The rider's drawing flags: drawing on or off, the cursor, and its animation's target point.
    static inline std::function<void(bool drawing)> SetRiderDrawing = [](bool) {};
    static inline std::function<void(const glm::vec3&)> SetRiderCursor = [](const glm::vec3&) {};
    static inline std::function<void(const glm::vec3&)> SetRiderTarget = [](const glm::vec3&) {};

    // ---- boost: whether the boost exists in this game (the scene's switch)
    static inline std::function<bool()> UseBoost = [] { return true; };
    static inline std::function<bool()> IsBoostActive = [] { return false; };

    // ---- services
    static inline std::function<void(const std::string& feedbackKind)> TriggerHaptics =
        [](const std::string&) {};
    static inline std::function<void(const std::string& name, float value)> SetMixerFloat =
        [](const std::string&, float) {};
    // A sound that plays at most once per minDelay seconds (volume, pitch range, minimum delay).
    static inline std::function<void(const std::string& name, float volume, float pitchMin, float pitchMax,
                                     float minDelay)>
        PlayOnce = [](const std::string&, float, float, float, float) {};
};

}  // namespace vorlin
