#pragma once
// What the screen controller asks of subsystems it does not own: the world map, the run's items,
// the tutorial and the revive. Each struct is a member of the controller, filled by the installer
// of the subsystem that answers (the rest sit in ScreenHooks.h); an unfilled seam logs once and
// stays neutral, so the screens run alone in tests.
#include <glm/glm.hpp>

#include "game/core/Seam.h"

namespace vorlin {

// The world map above the start and end screens, filled by the maps' installer.
struct ScreenMapHooks {
    Seam<void(bool fromEnd)> WorldMapShow{"ScreenMapHooks.WorldMapShow"};
    Seam<void()> WorldMapClose{"ScreenMapHooks.WorldMapClose"};
};

// What the screens read and ask of the run's items (`UIController::itemHooks`), filled by
// WireScreensToItems.
struct ScreenItemHooks {
    // power-ups of the run (the controller's boost and magnet)
    Seam<bool()> InBoost{"ScreenItemHooks.InBoost", false};
    Seam<float()> BoostRatio{"ScreenItemHooks.BoostRatio", 0.0f};
    Seam<float()> LastBoostRatio{"ScreenItemHooks.LastBoostRatio", 0.0f};
    Seam<bool()> InMagnet{"ScreenItemHooks.InMagnet", false};
    Seam<float()> MagnetRatio{"ScreenItemHooks.MagnetRatio", 0.0f};
    Seam<void()> IntoBoost{"ScreenItemHooks.IntoBoost"};
    // Coins picked up in the level (bonus levels pay them on top of the score).
    Seam<int()> CoinsCollected{"ScreenItemHooks.CoinsCollected", 0};
    // A flown key arrives. Unfilled, the screens add it to the save themselves, at most three.
    Seam<void(int amount)> GainKey{"ScreenItemHooks.GainKey"};
    // The pick-up pool's maximum becomes its base size times factor (2 on tablets).
    Seam<void(int factor)> SetPoolMaxSize{"ScreenItemHooks.SetPoolMaxSize"};
};

// The tutorial the HUD's hand follows: the zone being played (its guide line's points in the
// world) and the final line. Filled by WireTutorialToScreens.
struct ScreenTutorialHooks {
    Seam<bool()> HasCurrentTutoZone{"ScreenTutorialHooks.HasCurrentTutoZone", false};
    Seam<bool(glm::vec3& p0, glm::vec3& p1)> TutoZoneLine{"ScreenTutorialHooks.TutoZoneLine", false};
    Seam<bool(glm::vec3& p1, glm::vec3& p2)> FinalLine{"ScreenTutorialHooks.FinalLine", false};
    // The clip popup, which the back key closes first (in a level too).
    Seam<bool()> VideoPopupShown{"ScreenTutorialHooks.VideoPopupShown", false};
    Seam<void()> CloseVideoPopup{"ScreenTutorialHooks.CloseVideoPopup"};
};

// The revive after a watched video: the revive controller respawns the rider (its camera back in
// game mode) and then asks for the revive count (unfilled, the screens start the count at once).
// Filled by WireReviveToScreens.
struct ScreenReviveHooks {
    Seam<void()> Revive{"ScreenReviveHooks.Revive"};
};

}  // namespace vorlin
