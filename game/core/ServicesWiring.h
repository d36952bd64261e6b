#pragma once
// Connects the game's subsystems to the audio, haptics and localization services of the scene.
namespace vorlin {

class Scene;

// Creates the localization manager, the audio managers and the vibrator of the game scene and
// points the controller's, the rider's and the frame loop's sound and haptic hooks at them.
void InstallServices(Scene& scene);

}  // namespace vorlin
