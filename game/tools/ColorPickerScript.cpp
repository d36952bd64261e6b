/*
 * Edits the colours of the look on screen directly in its materials and the scene's fog, and
 * copies them to and from preset slots. ChangeColor opens a target and caches its material,
 * swatches and selected index; OnColorChanged writes through that cached state, so a pick changes
 * nothing until a target is open. SaveColorPreset turns the live colours into hex text in the
 * current slot and writes the file, while ApplyColorPreset goes the other way from the slots in
 * memory. The console commands registered in Awake use the same methods as the panel.
 */
#include "game/tools/ColorPickerScript.h"

#include "engine/core/Log.h"
#include "engine/debug/CommandRegistry.h"
#include "engine/debug/DebugPanels.h"
#include "engine/io/Files.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/CanvasGroup.h"
#include "game/decor/Environment.h"
#include "game/decor/EnvironmentsManager.h"

namespace vorlin {

void ColorPickerScript::Awake() {
    Instance = this;
    RegisterCommands();
    DataFolder::ReserveName(kColorPresetsFile);  // the dump commands may not write over it
    // Load and Save both use this path, so it has to be set before Load runs.
    _dataPath = DataFolder::Path() + "/" + kColorPresetsFile;
    Load();
}

void ColorPickerScript::OnDestroy() {
    // The commands' callbacks capture this object, so they have to be gone before it is; the debug
    // panels it owns are removed for the same reason.
    CommandRegistry::Instance().UnregisterAll(this);
    DebugPanels::RemoveAll(this);
    if (Instance == this) Instance = nullptr;
}

void ColorPickerScript::OnApplicationQuit() {
    CommandRegistry::Instance().UnregisterAll(this);
}

// The applied set wins; otherwise CurrentIndex is clamped into the list: with 4 sets, 7 gives set
// 3 and -1 gives set 0. The empty check must come before the clamp, whose upper bound would be -1.
// Callers have to handle null, returned when there is no manager or no set.
Environment* ColorPickerScript::CurrentSet() const {
    EnvironmentsManager* env = EnvironmentsManager::Instance;
    if (!env) return nullptr;
    if (Environment* shown = env->Applied()) return shown;
    if (env->Sets.empty()) return nullptr;
    return env->Sets[size_t(std::clamp(env->CurrentIndex, 0, int(env->Sets.size()) - 1))];
}

// The order of these tables is also the order of the swatches and of the colour lists in the
// presets file, so reordering them would apply saved colours to other properties. A pair outside
// the tables, such as Background with index 3, gives an empty name.
const char* ColorPickerScript::PropertyName(UAColorMat target, int index) {
    static const char* const sky[] = {"_Color1", "_Color2", "_Color3", "_Color4", "_Color5"};
    static const char* const background[] = {"_ColorLight", "_ColorDark", "_LayeredFogCol"};
    if (target == UAColorMat::Sky && index >= 0 && index < 5) return sky[index];
    if (target == UAColorMat::Background && index >= 0 && index < 3) return background[index];
    return "";
}

void ColorPickerScript::ResetColorChosers() {
    for (ColorChoser& c : _colorChosers) c.Outline = false;
}

void ColorPickerScript::ShowEditor(bool shown) {
    EditorShown = shown;
    if (UIRoot) {
        // The interface stays active and is only made transparent; blocksRaycasts goes off with it
        // so that the invisible interface does not catch input meant for the editor.
        UIRoot->alpha = shown ? 0.0f : 1.0f;
        UIRoot->blocksRaycasts = !shown;
    }
}

void ColorPickerScript::ChangeColor(UAColorMat target) {
    // Everything cached for the former target is dropped first. Fog, for instance, must end with
    // no material, no swatches and index -1, or the panel would still show the sky's swatches.
    _currentUAColorMatMode = target;
    _uaColorToChangeIndex = -1;
    _colorChosers.clear();
    _UAMaterialToChange = nullptr;
    Environment* set = CurrentSet();
    // Opens a target with several colours and selects its first swatch. With a null material the
    // swatches are still listed, all black, and OnColorChanged then leaves them alone.
    auto swatches = [&](Material* m, int count) {
        _UAMaterialToChange = m;
        _uaColorToChangeIndex = 0;
        for (int i = 0; i < count; ++i)
            _colorChosers.push_back(
                {i, m ? m->GetColor(PropertyName(target, i), Color::Black()) : Color::Black(), i == 0});
        if (!_colorChosers.empty()) PickerColor = _colorChosers.front().BG;
    };
    switch (target) {
        case UAColorMat::Sky:
            swatches(set && set->Skybox ? set->Skybox.get() : nullptr, 5);
            break;
        case UAColorMat::Fog:
            PickerColor = RenderSettings::fogColor;
            break;
        case UAColorMat::Background:
            swatches(set && set->Background ? set->Background.get() : nullptr, 3);
            break;
        case UAColorMat::PlateformTop:
        case UAColorMat::PlateformSide: {
            // Platform targets have one colour, the material's main one, so they get no swatches
            // and the index stays -1. Without a material the picker keeps the colour it had.
            if (set)
                _UAMaterialToChange =
                    (target == UAColorMat::PlateformTop ? set->CubeTop : set->CubeSide).get();
            if (_UAMaterialToChange) PickerColor = _UAMaterialToChange->color();
            break;
        }
        case UAColorMat::None:
            break;
    }
    ShowEditor(target != UAColorMat::None);
}

void ColorPickerScript::CloseChangeColor() {
    ShowEditor(false);
    // The cached material and swatches stay until the next ChangeColor; it is the None mode that
    // stops OnColorChanged from writing to them.
    _currentUAColorMatMode = UAColorMat::None;
}

// Selecting only moves the frame and loads the given colour into the picker; the material is not
// written until OnColorChanged.
void ColorPickerScript::SetUAColorToChangeIndex(int index, const Color& color) {
    if (index < 0 || index >= int(_colorChosers.size())) {
        Log::Warning("Colour tool: no swatch {}", index);
        return;
    }
    ResetColorChosers();
    _colorChosers[size_t(index)].Outline = true;
    _uaColorToChangeIndex = index;
    PickerColor = color;
}

void ColorPickerScript::OnColorChanged(const Color& color) {
    PickerColor = color;
    switch (_currentUAColorMatMode) {
        case UAColorMat::None:
            return;
        case UAColorMat::Fog:
            // Both copies are needed: the set keeps the colour with the look, while ChangeColor
            // and SaveColorPreset read the fog back from the render settings.
            if (Environment* set = CurrentSet()) set->FogColor = color;
            RenderSettings::fogColor = color;
            return;
        case UAColorMat::PlateformTop:
        case UAColorMat::PlateformSide:
            if (_UAMaterialToChange) _UAMaterialToChange->SetColor(color);
            return;
        case UAColorMat::Sky:
        case UAColorMat::Background:
            if (!_UAMaterialToChange || _uaColorToChangeIndex < 0 ||
                _uaColorToChangeIndex >= int(_colorChosers.size()))
                return;
            _UAMaterialToChange->SetColor(PropertyName(_currentUAColorMatMode, _uaColorToChangeIndex), color);
            // The swatch holds its own copy of the colour, which a later selection puts into the
            // picker, so it has to follow the material.
            _colorChosers[size_t(_uaColorToChangeIndex)].BG = color;
            return;
    }
}

// Only chooses the slot: nothing on screen changes until ApplyColorPreset, and the choice reaches
// the file with the next Save. The range check protects CurrentPreset(), which indexes the array
// without checking.
void ColorPickerScript::ChangeColorPresetIndex(int dropdownValue) {
    if (dropdownValue < 0 || dropdownValue >= ColorPickerSave::kPresetCount) {
        Log::Warning("Colour tool: preset {} ignored (0 to {})", dropdownValue,
                     ColorPickerSave::kPresetCount - 1);
        return;
    }
    _cpSave.currentPresetIndex = dropdownValue;
}

// Overwrites the current slot with the live colours. Where the set lacks a material, the slot
// keeps the text it already had for it.
void ColorPickerScript::SaveColorPreset() {
    Log::Info("Save color in current preset : {}", _cpSave.currentPresetIndex);
    Environment* set = CurrentSet();
    if (!set) return;
    ColorPickerPreset& p = _cpSave.CurrentPreset();
    if (set->CubeSide) p.PlateformSideColor = ColorToHex(set->CubeSide->color());
    if (set->CubeTop) p.PlateformTopColor = ColorToHex(set->CubeTop->color());
    p.FogColor = ColorToHex(RenderSettings::fogColor);
    for (int i = 0; i < 5 && set->Skybox; ++i)
        p.SkyColors[size_t(i)] =
            ColorToHex(set->Skybox->GetColor(PropertyName(UAColorMat::Sky, i), Color::Black()));
    for (int i = 0; i < 3 && set->Background; ++i)
        p.BackgroundColors[size_t(i)] =
            ColorToHex(set->Background->GetColor(PropertyName(UAColorMat::Background, i), Color::Black()));
    Save();
}

void ColorPickerScript::ApplyColorPreset() {
    Log::Info("Applying color from current preset : {}", _cpSave.currentPresetIndex);
    Environment* set = CurrentSet();
    if (!set) return;
    const ColorPickerPreset& p = _cpSave.CurrentPreset();
    // Each colour is parsed by itself, so an unreadable one is logged and skipped while the rest
    // of the preset still applies.
    auto apply = [](const std::string& text, auto&& to) {
        if (std::optional<Color> c = HexToColor(text))
            to(*c);
        else
            Log::Warning("Colour tool: \"{}\" in the preset is not a colour", text);
    };
    if (set->CubeSide) apply(p.PlateformSideColor, [&](Color c) { set->CubeSide->SetColor(c); });
    if (set->CubeTop) apply(p.PlateformTopColor, [&](Color c) { set->CubeTop->SetColor(c); });
    // Only the scene's fog: the look keeps its own fog colour.
    apply(p.FogColor, [](Color c) { RenderSettings::fogColor = c; });
    for (int i = 0; i < 5 && set->Skybox; ++i)
        apply(p.SkyColors[size_t(i)],
              [&](Color c) { set->Skybox->SetColor(PropertyName(UAColorMat::Sky, i), c); });
    for (int i = 0; i < 3 && set->Background; ++i)
        apply(p.BackgroundColors[size_t(i)],
              [&](Color c) { set->Background->SetColor(PropertyName(UAColorMat::Background, i), c); });
    // The open editor shows the new colours.
    if (_currentUAColorMatMode != UAColorMat::None) {
        // ChangeColor rereads the materials but goes back to swatch 0, so the selection is put
        // back afterwards: if swatch 3 was selected, it is again, now with its new colour. Targets
        // without swatches have -1 here and skip this.
        const int selected = _uaColorToChangeIndex;
        ChangeColor(_currentUAColorMatMode);
        if (selected >= 0 && selected < int(_colorChosers.size()))
            SetUAColorToChangeIndex(selected, _colorChosers[size_t(selected)].BG);
    }
}

void ColorPickerScript::Save() {
    SaveColorPresets(_dataPath, _cpSave);
}

void ColorPickerScript::Load() {
    // The result can be ignored because _cpSave is filled in every case, with the defaults when
    // the file is missing or damaged.
    LoadColorPresets(_dataPath, _cpSave);
}

void ColorPickerScript::RegisterCommands() {
    auto& reg = CommandRegistry::Instance();
    // Opens the editor on a target: 0 sky, 1 fog, 2 backdrop, 3 platform tops, 4 platform sides.
    reg.Add(this, "ColorTool", [this](int target) {
        // The cast below relies on the enum's numbers 0 to 4. None, which is 5, is refused here
        // since closing has its own command.
        if (target < 0 || target > 4) {
            Log::Warning("ColorTool: target {} ignored (0 sky, 1 fog, 2 backdrop, 3 tops, 4 sides)", target);
            return;
        }
        ChangeColor(UAColorMat(target));
    });
    reg.Add(this, "CloseColorTool", [this] { CloseChangeColor(); });
    reg.Add(this, "SelectColorSwatch", [this](int index) {
        if (index >= 0 && index < int(_colorChosers.size()))
            SetUAColorToChangeIndex(index, _colorChosers[size_t(index)].BG);
        else
            Log::Warning("SelectColorSwatch: no swatch {}", index);
    });
    reg.Add(this, "PickColor", [this](std::string hex) {
        // HexToColor adds a "#" itself, so leading ones are dropped: "#FF8800" is passed on as
        // "FF8800". Text that is empty or all "#" gives npos, on which substr would throw, so it
        // becomes an empty string instead.
        const size_t start = hex.find_first_not_of('#');
        if (std::optional<Color> c =
                HexToColor(start == std::string::npos ? std::string() : hex.substr(start)))
            OnColorChanged(*c);
        else
            Log::Warning("PickColor: \"{}\" is not a colour", hex);
    });
    reg.Add(this, "SetColorPreset", [this](int index) { ChangeColorPresetIndex(index); });
    reg.Add(this, "SaveColorPreset", [this] { SaveColorPreset(); });
    reg.Add(this, "ApplyColorPreset", [this] { ApplyColorPreset(); });
}

}  // namespace vorlin
