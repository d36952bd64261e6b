#pragma once
// Calls from level generation and the special chunks into subsystems wired at start-up (decor,
// environments, tutorial, camera, finish panels, obstacles, sounds, ramps). Each does
// nothing until its owner installs it.
#include <functional>
#include <string>

#include <glm/glm.hpp>

namespace vorlin {

class Chunk;
class Collider2D;
class GameObject;
struct GpeTutorial;

struct WorldHooks {
    // level generation
    static inline std::function<void(bool instant)> HideBoostAndMagnetVisuals = [](bool) {};
    // The camera at once in game mode (true) or start mode (false).
    static inline std::function<void(bool gameMode)> CameraToLevelStart = [](bool) {};
    static inline std::function<int()> LastTutoEncountered = [] { return -1; };
    static inline std::function<void()> CreateDecor = [] {};
    static inline std::function<void(int index, bool bonusLevel)> SetEnvironment = [](int, bool) {};
    static inline std::function<void(bool tutoLevel)> ResetTutorial = [](bool) {};
    static inline std::function<void(const GpeTutorial&)> PrepareTutoVideo = [](const GpeTutorial&) {};
    static inline std::function<void()> PrepareRiderForLevel = [] {};
    static inline std::function<void(GameObject& ending)> ClearEndingPanels = [](GameObject&) {};
    // A same-level rebuild keeps the obstacles: pendulums swing again, iced spike balls thaw.
    static inline std::function<void(GameObject& obstacle)> RestartObstacle = [](GameObject&) {};
    // A pick-up colour from the current ramp skin's gradient, applied to one pooled object.
    static inline std::function<void(GameObject& collectible, float gradientPosition)> RecolourCollectible =
        [](GameObject&, float) {};

    // special chunks
    static inline std::function<void(const std::string& name, float volume, float pitch)> PlaySound =
        [](const std::string&, float, float) {};
    static inline std::function<void(const std::string& name, float volume, float pitch, float minDelay)>
        PlaySoundOnce = [](const std::string&, float, float, float) {};
    static inline std::function<bool()> IsLevelPlaying = [] { return false; };
    static inline std::function<bool(GameObject&)> IsVisibleOnScreen = [](GameObject&) { return true; };
    static inline std::function<bool(Collider2D&)> IsPlayerRider;
    // An ice segment of an ice chunk; null means the built-in collider-only segment.
    static inline std::function<GameObject*(Chunk& chunk, const glm::vec3& start, const glm::vec3& end,
                                            GameObject* previous)>
        CreateIceSegment;
};

}  // namespace vorlin
