#pragma once
// The services the screens and their popups call: texts, sounds and vibration. The screen
// controller owns one set (`IdleUI::services`); WireScreenServices fills it as the interface is
// built, and the installers hand it on to the shop, the chest room and the ending.
#include <string>

#include "game/core/Seam.h"

namespace vorlin {

struct ScreenServices {
    // The text of a localization key. Unfilled, the key itself.
    Seam<std::string(const std::string& key)> Localize{
        "ScreenServices.Localize",
        Seam<std::string(const std::string&)>::NullBody{[](const std::string& key) { return key; }}};
    Seam<void(const std::string& name, float volume, float pitch)> PlaySound{"ScreenServices.PlaySound"};
    // A sound that plays only when minDelay seconds passed since it last played this way.
    Seam<void(const std::string& name, float volume, float pitch, float minDelay)> PlaySoundOnce{
        "ScreenServices.PlaySoundOnce"};
    // Vibration by feedback kind ("SelectionChange", "ImpactLight", ...).
    Seam<void(const std::string& kind)> Haptic{"ScreenServices.Haptic"};
};

}  // namespace vorlin
