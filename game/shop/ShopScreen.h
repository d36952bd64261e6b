#pragma once
// The shop's interface: the screen over the start menu (tabs "Characters" and "Platform", panels
// of skin buttons by rarity, dots, arrows, the random unlock and the free coins), the start
// screen's shop button that opens it, the new-skin popup and the end-level skin offer.
#include <memory>
#include <vector>

namespace vorlin {

class NewSkinPopUp;
class RectTransform;
class ShopManager;
class ShopView;
class UnlockSkinPopUp;

// The largest a skin's shop picture is shown, in canvas units (the shop's buttons; the chest
// room shows it smaller).
inline constexpr float kShopPictureShownSize = 210.0f;

struct ShopScreenParts {
    ShopView* view = nullptr;
    NewSkinPopUp* newSkinPopup = nullptr;
    UnlockSkinPopUp* endLevelPopup = nullptr;
};

ShopScreenParts BuildShopScreen(RectTransform& uiRoot, ShopManager& shop);

}  // namespace vorlin
