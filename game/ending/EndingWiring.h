#pragma once
// Puts the level's ending and the revive into the game scene: the finish sequence and the revive
// on the controller's object, the photo booth, the finish template over the world's end line,
// the end widget on the game screen, and the hooks of the frame loop, the rider, the world, the
// screens and the controller that these answer.
namespace vorlin {

class GameObject;
class FrameLoop;
class ReviveController;
struct ScreenReviveHooks;
struct WorldHooks;

// Called once while the game scene is built, with the controller's object, after the world and
// the interface are in.
void InstallEnding(GameObject& controllerObject, FrameLoop& loop);
// The end screen's revive after a watched video, and the camera speed of the revived run.
void WireReviveToScreens(ScreenReviveHooks& screens, ReviveController& revive);
// Level generation clears the finish's score panels through this.
void WireEndingToWorld(WorldHooks& world);

}  // namespace vorlin
