#pragma once
// Builds the tutorial of the game scene from assets/data/tutorial.json: the tutorial grid of the
// world builder, the zones under the tutorial manager, the final-ramp hint, the clips of the zones
// and of the gameplay elements, and the video popup on the interface; then wires the hooks
// through which the controller, the frame loop, drawing, the rider, the items, the world and the
// screens reach the tutorial.
#include <string>

namespace vorlin {

class FrameLoop;
struct FrameLoopHooks;
struct GameHooks;
struct ItemHooks;
struct RampHooks;
struct RiderHooks;
struct ScreenTutorialHooks;
struct WorldHooks;
class Scene;
class TutorialManager;
class UIController;

// Reads the layout from a file text; false with one line in error when it is unusable.
bool LoadTutorialLayoutFromText(const std::string& text, std::string& error);
// The same from AssetsPath()/data/tutorial.json.
bool LoadTutorialLayout(std::string& error);

// Creates the tutorial manager (and its popup when the interface exists). Call after the world
// and the interface are built.
TutorialManager* InstallTutorial(Scene& scene, UIController& ui, FrameLoop& loop, RampHooks& ramps);
void InstallTutorialHooks(TutorialManager& tutorial, FrameLoopHooks& loop, RampHooks& ramps,
                          RiderHooks& rider, GameHooks* game);
// The HUD's tutorial hand: whether a zone is being played, its guide line and the final line.
void WireTutorialToScreens(TutorialManager& tutorial, ScreenTutorialHooks& screens);
// The obstacles' calls into the tutorial zones: the zone index, its reset, where it stands.
void WireTutorialToItems(ItemHooks& items);
// Level generation's calls into the tutorial: the last zone met, the reset, the clip to prepare.
void WireTutorialToWorld(WorldHooks& world);

}  // namespace vorlin
