#pragma once
// The colour tool's window in the debug overlay: a button per target (sky, fog, backdrop,
// platform tops, sides), the swatches of multi-colour targets, a colour picker, the preset
// chooser and the save, apply and close buttons. Esc closes it.
namespace vorlin {

class ColorPickerScript;
class Scene;
class UIController;

void RegisterColorToolPanel(ColorPickerScript& tool);
// The tool in the game scene, hiding the given interface while it edits.
ColorPickerScript& InstallColorTool(Scene& scene, UIController& ui);

}  // namespace vorlin
