/*
 * Draws the colour tool's window with ImGui and installs the tool in a scene. The panel keeps no
 * state: each frame it reads the ColorPickerScript and passes clicks and edits back through its
 * methods. InstallColorTool creates the component, connects it to the interface it hides and
 * registers the panel, which shows while EditorShown is set.
 */
#include "game/tools/ColorToolPanel.h"

#include <imgui.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/debug/DebugPanels.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/tools/ColorPickerScript.h"
#include "game/ui/UIController.h"

namespace vorlin {
namespace {

ImVec4 ToIm(const Color& c) {
    return ImVec4(c.r, c.g, c.b, c.a);
}

void DrawPanel(ColorPickerScript& tool) {
    const ImGuiIO& io = ImGui::GetIO();
    // The window fills the lower half: on a display 800 high it starts at 400, leaving the look
    // visible above.
    ImGui::SetNextWindowPos(ImVec2(0, io.DisplaySize.y * 0.5f));
    ImGui::SetNextWindowSize(ImVec2(io.DisplaySize.x, io.DisplaySize.y * 0.5f));
    ImGui::Begin("Colour tool", nullptr,
                 ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                     ImGuiWindowFlags_NoSavedSettings);
    static const char* const targets[] = {"Sky", "Fog", "Backdrop", "Tops", "Sides"};
    for (int t = 0; t < 5; ++t) {
        if (t > 0) ImGui::SameLine();
        // The button's position is used as the enum value, so the labels must follow the order of
        // UAColorMat. None is 5 and highlights no button.
        const bool current = int(tool._currentUAColorMatMode) == t;
        ImGui::PushStyleColor(ImGuiCol_Button,
                              current ? ImVec4(0.95f, 0.95f, 0.95f, 1) : ImVec4(0.4f, 0.4f, 0.45f, 1));
        ImGui::PushStyleColor(ImGuiCol_Text, current ? ImVec4(0.05f, 0.05f, 0.1f, 1) : ImVec4(1, 1, 1, 1));
        if (ImGui::Button(targets[t])) tool.ChangeColor(UAColorMat(t));
        ImGui::PopStyleColor(2);
    }
    for (size_t i = 0; i < tool._colorChosers.size(); ++i) {
        // A copy, because a click changes Outline in the list between the push and the pop below.
        // Clicking an unframed swatch sets its Outline to true, yet nothing was pushed, so nothing
        // may be popped.
        const ColorChoser c = tool._colorChosers[i];
        if (i > 0) ImGui::SameLine();
        const std::string label = std::to_string(c.ColorIndex + 1);
        if (c.Outline) ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 3.0f);
        if (ImGui::ColorButton(label.c_str(), ToIm(c.BG), ImGuiColorEditFlags_AlphaPreview, ImVec2(44, 44)))
            tool.SetUAColorToChangeIndex(c.ColorIndex, c.BG);
        if (c.Outline) ImGui::PopStyleVar();
    }
    // ColorPicker4 edits this array in place and returns true only when the value changed, so an
    // idle picker writes nothing to the materials.
    float colour[4] = {tool.PickerColor.r, tool.PickerColor.g, tool.PickerColor.b, tool.PickerColor.a};
    ImGui::SetNextItemWidth(io.DisplaySize.x * 0.6f);
    if (ImGui::ColorPicker4("##picker", colour,
                            ImGuiColorEditFlags_AlphaBar | ImGuiColorEditFlags_NoSidePreview))
        tool.OnColorChanged(Color(colour[0], colour[1], colour[2], colour[3]));
    int preset = tool._cpSave.currentPresetIndex;
    ImGui::SetNextItemWidth(io.DisplaySize.x * 0.3f);
    // Items are separated by null characters. The escapes have three octal digits so that the
    // item's digit after them is not read as part of the escape. Item "3" gives preset index 2.
    if (ImGui::Combo("Preset", &preset, "1\0002\0003\0004\0005\0006\0\0"))
        tool.ChangeColorPresetIndex(preset);
    if (ImGui::Button("Save into preset")) tool.SaveColorPreset();
    ImGui::SameLine();
    if (ImGui::Button("Apply preset")) tool.ApplyColorPreset();
    ImGui::SameLine();
    if (ImGui::Button("Close")) tool.CloseChangeColor();
    ImGui::End();
}

}  // namespace

void RegisterColorToolPanel(ColorPickerScript& tool) {
    DebugPanel panel;
    // The callbacks hold a reference to the tool; its OnDestroy removes the panels registered
    // under this owner.
    panel.owner = &tool;
    panel.name = "Colour tool";
    panel.visible = [&tool] { return tool.EditorShown; };
    panel.draw = [&tool] { DrawPanel(tool); };
    panel.close = [&tool] { tool.CloseChangeColor(); };
    DebugPanels::Add(std::move(panel));
}

ColorPickerScript& InstallColorTool(Scene& scene, UIController& ui) {
    auto* tool = scene.CreateGameObject("ColorPicker")->AddComponent<ColorPickerScript>();
    if (RectTransform* root = ui.refs().UIRectTransform) {
        CanvasGroup* group = root->gameObject().GetComponent<CanvasGroup>();
        // An existing group is reused. Without a root, UIRoot stays null and ShowEditor leaves the
        // interface as it is.
        tool->UIRoot = group ? group : root->gameObject().AddComponent<CanvasGroup>();
    }
    RegisterColorToolPanel(*tool);
    return *tool;
}

}  // namespace vorlin
