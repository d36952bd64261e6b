#pragma once
// Connects the game's subsystems to the audio, haptics and localization services of the scene.
namespace vorlin {

class FrameLoop;
struct FrameLoopHooks;
class Scene;

// Creates the localization manager, the audio managers and the vibrator of the game scene and
// points the controller's and the rider's sound and haptic hooks at them.
void InstallServices(Scene& scene);
// The frame loop's ads and draw-sound seams, once the loop exists.
void WireFrameLoopServices(FrameLoopHooks& loop);
// The "audio" section of the state dump.
void AddAudioDumpSection(FrameLoop& loop);

}  // namespace vorlin
