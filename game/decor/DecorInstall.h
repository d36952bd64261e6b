#pragma once
// Puts the backdrop and the looks into the game scene: the decor builder, the environments
// manager with the looks of environments.json, and the level generation's calls into them.
namespace vorlin {

class Scene;
class EnvironmentsManager;
class FrameLoop;
class GameController;
class UIController;
struct WorldHooks;

// Logs one line and installs nothing when the looks cannot be loaded.
EnvironmentsManager* InstallDecor(Scene& scene);
// Level generation's calls into the decor and the environments.
void WireDecorToWorld(WorldHooks& world);
// The minimap on the game screen and the world map over the start and end screens, the frame
// loop's and the screens' calls into them, the map's redraw after a level build and its section
// of the state dump; the minimap follows the controller's level start.
void InstallMaps(UIController& ui, FrameLoop& loop, GameController& controller);

}  // namespace vorlin
