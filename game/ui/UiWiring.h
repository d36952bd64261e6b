#pragma once
// Connects the interface to the rest of the game: the services it speaks through (texts, sounds,
// vibration) and the hooks of the game controller and the publisher shell that the screen
// controller answers.
namespace vorlin {

struct RampHooks;
class UIController;

void InstallUiServices();
void InstallUiHooks(UIController& controller);
// The drawer's notices and final prompts on the screens.
void WireDrawingToScreens(RampHooks& ramps, UIController& ui);

}  // namespace vorlin
