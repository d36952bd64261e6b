#pragma once
// Connects the interface to the rest of the game: the services it speaks through (texts, sounds,
// vibration) and the hooks of the game controller and the publisher shell that the screen
// controller answers.
namespace vorlin {

class BonusLevelPopup;
class DarkBG;
struct FrameLoopHooks;
struct RampHooks;
struct ScreenServices;
class UIController;

// The texts, sounds and vibration the screens speak through (the localization, the sound
// manager, the vibrator).
void WireScreenServices(ScreenServices& services);
// The game controller's and the publisher shell's calls into the screens (and the dark
// background, which covers the start panel).
void InstallUiHooks(UIController& controller, DarkBG& darkBackground);
// What the back key closes of the screens themselves: the offline-earning popup, the dark
// background, the new-world screen, the revive prompt, the end screen's collect, the bonus offer.
void AddScreenBackTargets(UIController& ui, BonusLevelPopup& bonus, DarkBG& dark);
// The drawer's notices and final prompts on the screens.
void WireDrawingToScreens(RampHooks& ramps, UIController& ui);
// The device class the screens measured, for the frame loop's columns ahead of the rider.
void WireFrameLoopToScreens(FrameLoopHooks& loop, UIController& ui);

}  // namespace vorlin
