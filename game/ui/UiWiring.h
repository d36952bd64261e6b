#pragma once
// Connects the interface to the rest of the game: the services it speaks through (texts, sounds,
// vibration) and the hooks of the game controller and the publisher shell that the screen
// controller answers.
namespace vorlin {

class UIController;

void InstallUiServices();
void InstallUiHooks(UIController& controller);

}  // namespace vorlin
