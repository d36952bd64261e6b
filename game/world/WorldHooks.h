#pragma once
// Calls from level generation and the special chunks into subsystems that the world does not
// own (decor, environments, tutorial, camera, finish panels, obstacles, sounds, the rider). One
// struct per world builder (`WorldBuilder::hooks`); each chunk the builder creates is handed it.
// Each group names the wiring that fills it; unfilled seams log once and stay neutral.
#include <string>

#include <glm/glm.hpp>

#include "game/core/Seam.h"

namespace vorlin {

class Chunk;
class Collider2D;
class GameObject;
struct GpeTutorial;

struct WorldHooks {
    // ---- level generation
    // boost and magnet visuals, the pooled pick-ups' colours, obstacles (WireItemsToWorld)
    Seam<void(bool instant)> HideBoostAndMagnetVisuals{"WorldHooks.HideBoostAndMagnetVisuals"};
    // A same-level rebuild keeps the obstacles: pendulums swing again, iced spike balls thaw.
    Seam<void(GameObject& obstacle)> RestartObstacle{"WorldHooks.RestartObstacle"};
    // A pick-up colour from the current ramp skin's gradient, applied to one pooled object.
    Seam<void(GameObject& collectible, float gradientPosition)> RecolourCollectible{
        "WorldHooks.RecolourCollectible"};
    // The camera at once in game mode (true) or start mode (false) (WireWorldToRider).
    Seam<void(bool gameMode)> CameraToLevelStart{"WorldHooks.CameraToLevelStart"};
    // the tutorial (WireTutorialToWorld)
    Seam<int()> LastTutoEncountered{"WorldHooks.LastTutoEncountered", -1};
    Seam<void(bool tutoLevel)> ResetTutorial{"WorldHooks.ResetTutorial"};
    Seam<void(const GpeTutorial&)> PrepareTutoVideo{"WorldHooks.PrepareTutoVideo"};
    // decor and environments (WireDecorToWorld)
    Seam<void()> CreateDecor{"WorldHooks.CreateDecor"};
    Seam<void(int index, bool bonusLevel)> SetEnvironment{"WorldHooks.SetEnvironment"};
    // the finish's score panels (WireEndingToWorld)
    Seam<void(GameObject& ending)> ClearEndingPanels{"WorldHooks.ClearEndingPanels"};

    // ---- special chunks
    // sounds (InstallWorld)
    Seam<void(const std::string& name, float volume, float pitch)> PlaySound{"WorldHooks.PlaySound"};
    Seam<void(const std::string& name, float volume, float pitch, float minDelay)> PlaySoundOnce{
        "WorldHooks.PlaySoundOnce"};
    // whether a level is being played (InstallWorld)
    Seam<bool()> IsLevelPlaying{"WorldHooks.IsLevelPlaying", false};
    // The builder starts these three with the chunks' own answers; tests replace them.
    Seam<bool(GameObject&)> IsVisibleOnScreen{"WorldHooks.IsVisibleOnScreen", true};
    // (WireWorldToRider)
    Seam<bool(Collider2D&)> IsPlayerRider{"WorldHooks.IsPlayerRider", false};
    // An ice segment of an ice chunk.
    Seam<GameObject*(Chunk& chunk, const glm::vec3& start, const glm::vec3& end, GameObject* previous)>
        CreateIceSegment{"WorldHooks.CreateIceSegment", nullptr};
};

}  // namespace vorlin
