#pragma once
// The colour tool: recolours the look on screen (sky gradient, fog, backdrop gradient, platform
// tops and sides) in place, so every user of its materials changes at once, and keeps six
// presets of those colours in the data folder. A target is opened with ChangeColor(); multi-colour
// targets (sky, backdrop) edit the swatch selected with SetUAColorToChangeIndex(); the picker's
// colour goes in through OnColorChanged(). The editor's window is drawn by the debug overlay.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Color.h"
#include "game/tools/ColorPresets.h"

namespace vorlin {

class CanvasGroup;
class Environment;
class Material;

enum class UAColorMat { Sky = 0, Fog = 1, Background = 2, PlateformTop = 3, PlateformSide = 4, None = 5 };

// One swatch: which colour of the material it stands for, and the colour it shows.
struct ColorChoser {
    int ColorIndex = 0;
    Color BG;
    bool Outline = false;  // the selection frame
};

class ColorPickerScript : public Component {
public:
    static inline ColorPickerScript* Instance = nullptr;

    CanvasGroup* UIRoot = nullptr;  // the normal interface, hidden while editing
    bool EditorShown = false;
    Color PickerColor = Color::White();  // what the picker shows
    UAColorMat _currentUAColorMatMode = UAColorMat::None;
    Material* _UAMaterialToChange = nullptr;
    int _uaColorToChangeIndex = -1;
    std::string _dataPath;
    ColorPickerSave _cpSave;
    std::vector<ColorChoser> _colorChosers;

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

    // The look being edited: the one on screen.
    Environment* CurrentSet() const;
    static const char* PropertyName(UAColorMat target, int index);

    void ChangeColor(UAColorMat target);
    void ChangeSkyColor() { ChangeColor(UAColorMat::Sky); }
    void ChangeFogColor() { ChangeColor(UAColorMat::Fog); }
    void ChangeBGolor() { ChangeColor(UAColorMat::Background); }
    void ChangeTopColor() { ChangeColor(UAColorMat::PlateformTop); }
    void ChangeSideColor() { ChangeColor(UAColorMat::PlateformSide); }
    void CloseChangeColor();
    void SaveColorPreset();
    void ApplyColorPreset();
    void ChangeColorPresetIndex(int dropdownValue);
    void SetUAColorToChangeIndex(int index, const Color& color);
    void ResetColorChosers();
    void OnColorChanged(const Color& color);
    void Save();
    void Load();

private:
    void RegisterCommands();
    void ShowEditor(bool shown);
};

}  // namespace vorlin
