#pragma once
// The colour tool's presets: six sets of the current look's colours (platform side and top, fog,
// five sky stops, three backdrop colours) as RRGGBBAA text without "#", kept in
// "ColorPickerPresets.json" in the data folder. A missing file is created with the defaults; a
// damaged one is moved aside and the defaults are written.
#include <array>
#include <optional>
#include <string>

#include "engine/render/Color.h"

namespace vorlin {

struct ColorPickerPreset {
    std::string PlateformSideColor = "000000";
    std::string PlateformTopColor = "000000";
    std::string FogColor = "000000";
    std::array<std::string, 5> SkyColors{"000000", "000000", "000000", "000000", "000000"};
    std::array<std::string, 3> BackgroundColors{"000000", "000000", "000000"};
};

struct ColorPickerSave {
    static constexpr int kPresetCount = 6;
    std::array<ColorPickerPreset, kPresetCount> Presets{};
    int currentPresetIndex = 0;
    ColorPickerPreset& CurrentPreset() { return Presets[size_t(currentPresetIndex)]; }
};

inline constexpr const char* kColorPresetsFile = "ColorPickerPresets.json";

// "RRGGBBAA", upper case.
std::string ColorToHex(const Color& c);
// Stored text with "#" put in front; nothing for text that is not a colour.
std::optional<Color> HexToColor(const std::string& stored);

std::string ColorPresetsToJson(const ColorPickerSave& save);
// Nothing (and the reason) when the text is not a presets file.
std::optional<ColorPickerSave> ColorPresetsFromJson(const std::string& text, std::string* error = nullptr);

enum class PresetsLoad { Loaded, Created, Replaced };
// Reads the file at path; a missing or damaged one ends up holding the defaults.
PresetsLoad LoadColorPresets(const std::string& path, ColorPickerSave& out);
bool SaveColorPresets(const std::string& path, const ColorPickerSave& save);

}  // namespace vorlin
