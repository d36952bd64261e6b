#pragma once
// Where drawing reaches subsystems it does not own: the tutorial, the screens' notices and final
// prompts, the camera's finish mode, the rider, the boost, haptics, sounds and the audio mixer.
// One struct per drawer (`RampDrawer::hooks`), filled by the installers the game scene hands it
// to (named on each group); unfilled seams log once and stay neutral.
#include <string>

#include <glm/glm.hpp>

#include "game/core/Seam.h"

namespace vorlin {

struct RampHooks {
    // ---- tutorial: zones and their stroke rules (TutoRampCheck::Wire, InstallTutorialHooks)
    Seam<bool()> IsTutoZoneActive{"RampHooks.IsTutoZoneActive", false};
    Seam<bool()> IsTutorialFinished{"RampHooks.IsTutorialFinished", true};
    // Moves a stroke's first point onto the active zone's ramp line.
    Seam<void(glm::vec3& point)> SnapStrokeStart{"RampHooks.SnapStrokeStart"};
    // Whether a point lies left of the active zone's first ramp-line point (the stroke waits).
    Seam<bool(const glm::vec3& point)> IsLeftOfTutorialLine{"RampHooks.IsLeftOfTutorialLine", false};
    // The final tutorial's hint, hidden once the final stroke is drawn.
    Seam<void()> HideFinalTutorial{"RampHooks.HideFinalTutorial"};

    // ---- screens (WireDrawingToScreens)
    Seam<void()> ShowNoMoreIceText{"RampHooks.ShowNoMoreIceText"};
    Seam<void()> HideNoMoreIceText{"RampHooks.HideNoMoreIceText"};
    // The final text and the final hand, hidden once the final stroke is drawn.
    Seam<void()> HideFinalPrompts{"RampHooks.HideFinalPrompts"};

    // ---- camera and rider (WireDrawingToRider)
    Seam<void()> CameraToFinishMode{"RampHooks.CameraToFinishMode"};
    Seam<void()> RiderToWalking{"RampHooks.RiderToWalking"};
    // The rider's drawing flags: drawing on or off, the cursor, and its animation's target point.
    Seam<void(bool drawing)> SetRiderDrawing{"RampHooks.SetRiderDrawing"};
    Seam<void(const glm::vec3&)> SetRiderCursor{"RampHooks.SetRiderCursor"};
    Seam<void(const glm::vec3&)> SetRiderTarget{"RampHooks.SetRiderTarget"};

    // ---- boost: whether the boost exists in this game (the scene's switch), whether it runs
    // (InstallItems)
    Seam<bool()> UseBoost{"RampHooks.UseBoost", true};
    Seam<bool()> IsBoostActive{"RampHooks.IsBoostActive", false};

    // ---- services (WireRampServices)
    Seam<void(const std::string& feedbackKind)> TriggerHaptics{"RampHooks.TriggerHaptics"};
    Seam<void(const std::string& name, float value)> SetMixerFloat{"RampHooks.SetMixerFloat"};
};

}  // namespace vorlin
