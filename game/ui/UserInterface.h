#pragma once
// The game scene's interface: the canvas and its scaler, the event system fed by the engine's
// pointer, the UI renderer (drawing only where a GL context exists), every screen, popup and HUD
// element laid out for portrait phones and tablets, the screen controller over them, and the
// publisher's overlay. One call from the game scene's builder.
namespace vorlin {

class Scene;
class UIController;

UIController& BuildUserInterface(Scene& scene);

}  // namespace vorlin
