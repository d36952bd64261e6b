#pragma once
// What the screens ask of the meta-game subsystems they do not own: one struct per answering
// subsystem, members of the screen controller (`UIController::shopHooks`, `chestRoomHooks`,
// `bonusHooks`, `codeHooks`, `dailyHooks`), each filled by that subsystem's installer.
#include <functional>
#include <string>

#include "game/core/Seam.h"

namespace vorlin {

// The shop and its skins, filled by InstallShop.
struct ScreenShopHooks {
    // The catalogue is built and the shop's pictures queued, as the screens start.
    Seam<void()> ShopInit{"ScreenShopHooks.ShopInit"};
    // Coins through the shop. Unfilled, the screens add them to the save and count the counter up.
    Seam<void(int amount)> GainCurrency{"ScreenShopHooks.GainCurrency"};
    Seam<bool()> HasLockedSkinForChestRoom{"ScreenShopHooks.HasLockedSkinForChestRoom", false};
    Seam<bool(const std::string& name)> SkinExists{"ScreenShopHooks.SkinExists", false};
    // Open or sliding in.
    Seam<bool()> IsShopOpen{"ScreenShopHooks.IsShopOpen", false};
    // Fills the end-level skin popup with the skin and shows it; hiding it; its skin's name.
    // Unfilled, the end screen never routes to the offer.
    Seam<void(const std::string& name)> ShowEndLevelSkinPopup{"ScreenShopHooks.ShowEndLevelSkinPopup"};
    Seam<void()> HideEndLevelSkinPopup{"ScreenShopHooks.HideEndLevelSkinPopup"};
    Seam<std::string()> EndLevelSkinPopupSkin{"ScreenShopHooks.EndLevelSkinPopupSkin", std::string()};
    // Unlocks a skin; `done` runs when its unlock presentation closes (at once when unfilled, so
    // the end screen goes on).
    using Done = std::function<void()>;
    Seam<void(const std::string& name, Done done)> UnlockSkin{
        "ScreenShopHooks.UnlockSkin",
        Seam<void(const std::string&, Done)>::NullBody{[](const std::string&, Done done) {
            if (done) done();
        }}};
};

// The chest room (three keys), filled by InstallChestRoom. Unfilled, the collect flow never leads
// there.
struct ScreenChestRoomHooks {
    Seam<void()> Show{"ScreenChestRoomHooks.Show"};
};

// The bonus-level popup, filled by BuildUserInterface. Unfilled, the offer goes to the start screen.
struct ScreenBonusHooks {
    Seam<void()> ShowBonusLevelPopup{"ScreenBonusHooks.ShowBonusLevelPopup"};
    Seam<void()> HideBonusLevelPopup{"ScreenBonusHooks.HideBonusLevelPopup"};
};

// The redemption codes, filled by InstallCodes: a found easter egg waits on the end screen, and
// its reveal view, whose closing runs `done` (at once when unfilled, so the end screen goes on).
struct ScreenCodeHooks {
    using Done = std::function<void()>;
    Seam<bool()> HasFoundEgg{"ScreenCodeHooks.HasFoundEgg", false};
    Seam<void(Done done)> OpenCodePopup{"ScreenCodeHooks.OpenCodePopup",
                                        Seam<void(Done)>::NullBody{[](Done done) {
                                            if (done) done();
                                        }}};
};

// The daily popups, filled by InstallDaily: rebuilt after the save's lists were reset or edited.
struct ScreenDailyHooks {
    Seam<void()> RebuildDailyMissions{"ScreenDailyHooks.RebuildDailyMissions"};
    Seam<void()> RebuildDailyRewards{"ScreenDailyHooks.RebuildDailyRewards"};
};

}  // namespace vorlin
