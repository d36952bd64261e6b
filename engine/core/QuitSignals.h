#pragma once
// Signals that end the game the way closing its window does. SIGTERM, SIGHUP and SIGINT only set
// a flag; the application sees it at the end of the frame and runs the normal quit path (the
// session is counted and the save written). A second such signal ends the process at once, for a
// quit path that hangs. SIGXFSZ is ignored, so a write past the file size limit fails as a write
// instead of killing the game. Install before the window library, which then keeps these handlers.
namespace vorlin {

void InstallQuitSignals();
// The signal that asked to quit, or 0.
int QuitSignal();
void ClearQuitSignal();

}  // namespace vorlin
