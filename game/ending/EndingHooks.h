#pragma once
// Where the level's ending reaches subsystems it does not own: sounds and music, the screens'
// prompts and faces, the tutorial, texts, and the boost. One struct per finish sequence
// (`FinishSequence::hooks`) and a smaller one per end widget (`EndWidget::hooks`), filled by
// InstallEnding (EndingWiring.cpp); unfilled seams log once and stay neutral.
#include <string>

#include <glm/glm.hpp>

#include "game/core/Seam.h"

namespace vorlin {

struct EndingHooks {
    // ---- sounds by name (volume, pitch), music, and the publisher's audio
    Seam<void(const std::string& name, float volume, float pitch)> PlaySound{"EndingHooks.PlaySound"};
    Seam<void()> StopAllAudio{"EndingHooks.StopAllAudio"};
    // The music that ends a level (skipped past its intro when the end screen is left early).
    Seam<void(const std::string& name, float volume)> PlayEndMusic{"EndingHooks.PlayEndMusic"};
    // The looping draw sound faded out quickly.
    Seam<void()> StopDrawSound{"EndingHooks.StopDrawSound"};
    Seam<bool()> IsBoostActive{"EndingHooks.IsBoostActive", false};

    // ---- screens
    Seam<void(bool visible)> SetPauseButtonVisible{"EndingHooks.SetPauseButtonVisible"};
    // The boost and magnet gauges of the HUD, hidden for the finish.
    Seam<void()> HidePowerUpIndicators{"EndingHooks.HidePowerUpIndicators"};
    // The final text and the hand that shows how to draw the final stroke.
    Seam<void()> ShowFinalPrompts{"EndingHooks.ShowFinalPrompts"};
    // The face that reacts to the ending's quality.
    Seam<void()> ShowEndOfRunFace{"EndingHooks.ShowEndOfRunFace"};

    // ---- tutorial: the final stroke's hint at its start point, and the number of zones
    Seam<void(const glm::vec3& start)> ShowFinalTutorialHint{"EndingHooks.ShowFinalTutorialHint"};
    Seam<int()> TutorialZoneCount{"EndingHooks.TutorialZoneCount", 0};
};

// What the end widget asks for: its grade's sound and its texts.
struct EndWidgetHooks {
    Seam<void(const std::string& name, float volume, float pitch)> PlaySound{"EndWidgetHooks.PlaySound"};
    Seam<std::string(const std::string& key)> Localize{
        "EndWidgetHooks.Localize",
        Seam<std::string(const std::string&)>::NullBody{[](const std::string& key) { return key; }}};
};

}  // namespace vorlin
