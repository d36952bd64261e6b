// The ramp skins (assets/data/ramp_skins.json): any text gives named skins with a material, or
// an error and an untouched list.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "game/ramps/RampSkin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        vorlin::Log::SetEnabled(false);
        return true;
    }();
    (void)quiet;
    std::vector<std::shared_ptr<vorlin::RampSkin>> skins;
    std::string error;
    if (!vorlin::RampSkins::Parse(std::string_view(reinterpret_cast<const char*>(data), size), skins,
                                  &error)) {
        if (error.empty() || !skins.empty()) __builtin_trap();
        return 0;
    }
    if (skins.empty()) __builtin_trap();
    for (const auto& s : skins)
        if (!s || s->Name.empty() || !s->Material || !(s->RampThiccness > 0.0f)) __builtin_trap();
    return 0;
}
