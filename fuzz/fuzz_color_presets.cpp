// The colour tool's presets file (ColorPickerPresets.json in the data folder): any text is read
// into six presets with an index in range, or refused with a reason.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/tools/ColorPresets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    const auto save =
        vorlin::ColorPresetsFromJson(std::string(reinterpret_cast<const char*>(data), size), &error);
    if (!save) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    if (save->currentPresetIndex < 0 || save->currentPresetIndex >= vorlin::ColorPickerSave::kPresetCount)
        __builtin_trap();
    // What is read can be written and read back the same.
    const auto again = vorlin::ColorPresetsFromJson(vorlin::ColorPresetsToJson(*save));
    if (!again || again->currentPresetIndex != save->currentPresetIndex ||
        again->Presets[0].SkyColors != save->Presets[0].SkyColors)
        __builtin_trap();
    return 0;
}
