#pragma once
// Puts the shop into the game scene: the catalogue's values on the controller, the shop and its
// screen, the photo booth, the new-skin popup, and what the controller and the screens reach of
// the shop (skin validation and application at start-up, coins, gifts, the end-level offer).
namespace vorlin {

class FrameLoop;
class Scene;
class ShopManager;
class UIController;
struct ReviveHooks;

// Called once while the game scene is built, after the interface; fills the screens' shop seams
// (ui.shopHooks).
ShopManager& InstallShop(Scene& scene, FrameLoop& loop, UIController& ui);
// A rider respawned while the shop is open leans as in the shop's view.
void WireShopToRevive(ShopManager& shop, ReviveHooks& revive);

}  // namespace vorlin
