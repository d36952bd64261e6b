#pragma once
// Where the level's ending reaches subsystems it does not own: sounds and music, the screens'
// prompts and faces, the tutorial, texts, and the chests that stand on score panels. Each hook
// is neutral until EndingWiring.cpp installs the real owner, so the ending runs alone in tests.
#include <functional>
#include <string>

#include <glm/glm.hpp>

namespace vorlin {

class ChestHolder;

struct EndingHooks {
    // ---- sounds by name (volume, pitch), music, and the publisher's audio
    static inline std::function<void(const std::string& name, float volume, float pitch)> PlaySound =
        [](const std::string&, float, float) {};
    static inline std::function<void()> StopAllAudio = [] {};
    // The music that ends a level (skipped past its intro when the end screen is left early).
    static inline std::function<void(const std::string& name, float volume)> PlayEndMusic =
        [](const std::string&, float) {};

    // The looping draw sound faded out quickly.
    static inline std::function<void()> StopDrawSound = [] {};
    static inline std::function<bool()> IsBoostActive = [] { return false; };

    // ---- screens
    static inline std::function<void(bool visible)> SetPauseButtonVisible = [](bool) {};
    // The boost and magnet gauges of the HUD, hidden for the finish.
    static inline std::function<void()> HidePowerUpIndicators = [] {};
    // The final text and the hand that shows how to draw the final stroke.
    static inline std::function<void()> ShowFinalPrompts = [] {};
    // The face that reacts to the ending's quality.
    static inline std::function<void()> ShowEndOfRunFace = [] {};
    static inline std::function<std::string(const std::string& key)> Localize = [](const std::string& k) {
        return k;
    };

    // ---- tutorial: the final stroke's hint at its start point, and the number of zones
    static inline std::function<void(const glm::vec3& start)> ShowFinalTutorialHint = [](const glm::vec3&) {};
    static inline std::function<int()> TutorialZoneCount = [] { return 0; };

    // ---- the chest on a score panel (its reward comes with the chest room)
    static inline std::function<void(ChestHolder&)> ResetChest = [](ChestHolder&) {};
    static inline std::function<void(ChestHolder&)> GiveChestReward = [](ChestHolder&) {};
};

}  // namespace vorlin
