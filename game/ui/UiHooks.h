#pragma once
// Where the screens reach subsystems they do not own: the world map, the shop and its skins, the
// chest room, the daily popups, the tutorial, the bonus-level and offline-earning popups, the
// redemption codes, the rider's power-ups and revive. Each hook is neutral until its owner installs it, so
// the screens run alone in tests; a few that the collect and revive flows cannot do without have a plain
// default, named below, that the owner replaces.
#include <functional>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "game/core/Seam.h"

namespace vorlin {

// One popup or screen the back key can close: whether it shows now, and what closing does.
struct BackTarget {
    std::function<bool()> shown = [] { return false; };
    std::function<void()> close = [] {};
};

// What the screens read and ask of the run's items: one struct per screen controller
// (`UIController::itemHooks`), filled by WireScreensToItems.
// The world map above the start and end screens, filled by the maps' installer.
struct ScreenMapHooks {
    Seam<void(bool fromEnd)> WorldMapShow{"ScreenMapHooks.WorldMapShow"};
    Seam<void()> WorldMapClose{"ScreenMapHooks.WorldMapClose"};
};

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
};

// The revive after a watched video: the revive controller respawns the rider and then asks for
// the revive count (unfilled, the screens start the count at once); the camera's catch-up speed
// for the revived run. Filled by WireReviveToScreens.
struct ScreenReviveHooks {
    Seam<void()> Revive{"ScreenReviveHooks.Revive"};
    Seam<void(float limit)> SetCameraSpeedLimit{"ScreenReviveHooks.SetCameraSpeedLimit"};
};

struct UiHooks {
    // ---- what the back key closes, in its order
    static inline BackTarget TutoPopup;
    static inline BackTarget OfflineEarningPopup;
    static inline BackTarget NewSkinPopup;
    static inline BackTarget Shop;
    static inline BackTarget DailyButtons;
    static inline BackTarget NewWorldScreen;
    static inline BackTarget EndLevelSkinPopup;
    // The chest room: shown; its leave control shown; leave; open a random box.
    static inline std::function<bool()> ChestRoomShown = [] { return false; };
    static inline std::function<bool()> ChestRoomCanLeave = [] { return false; };
    static inline std::function<void()> ChestRoomLeave = [] {};
    static inline std::function<void()> ChestRoomOpenRandomBox = [] {};
};

}  // namespace vorlin
