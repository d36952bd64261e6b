#pragma once
// Connects the game's subsystems to the audio, haptics and localization services of the scene.
namespace vorlin {

class FrameLoop;
struct FrameLoopHooks;
struct GameHooks;
struct RiderHooks;
class NotificationManager;
class Scene;

// Creates the localization manager, the audio managers and the vibrator of the game scene and
// the vibration switch.
void InstallServices(Scene& scene);
// The controller's sound and music switches, its ambience and the end music, once it exists.
void WireControllerServices(GameHooks& game);
// The rider's sounds, music and haptics, once the frame loop that hands them to riders exists.
void WireRiderServices(RiderHooks& rider);
// The frame loop's ads and draw-sound seams, once the loop exists.
void WireFrameLoopServices(FrameLoopHooks& loop);
// The "audio" section of the state dump.
void AddAudioDumpSection(FrameLoop& loop);
// The notification manager over the platform's service (the desktop stand-in here), and its
// DumpState section "notifications" (the pending ones).
NotificationManager& InstallNotifications(Scene& scene);
void AddNotificationsDumpSection(FrameLoop& loop, NotificationManager& notifications);

}  // namespace vorlin
