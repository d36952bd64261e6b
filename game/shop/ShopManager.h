#pragma once
// The shop: coins gained and spent for the whole game, unlocking and selecting skins, and the
// shop screen (a page of character skins and a page of ramp skins, one panel per rarity, a random
// unlock priced by the panel's rarity). Gifts of other screens (chest room, daily missions and
// rewards, redemption codes) call GetLockedItemInRarityRange to choose a skin and UnlockSkin to
// give it; the new-skin popup then celebrates it.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/tween/Tween.h"
#include "game/core/Seam.h"
#include "game/shop/SkinCatalogue.h"

namespace vorlin {

class ShopView;
struct RampSkin;
class VorlinSave;

// What the shop reaches outside itself, filled by InstallShop (game/shop/ShopWiring.cpp) when the
// game scene is built; unfilled seams answer their neutral value, so the shop runs alone in tests.
struct ShopServices {
    Seam<void(const std::string& name, float volume, float pitch)> PlaySound{"ShopServices.PlaySound"};
    Seam<void(const std::string& kind)> Haptic{"ShopServices.Haptic"};
    // A floating message, by localization key.
    Seam<void(const std::string& key)> FloatText{"ShopServices.FloatText"};
    // The coin counter counts from one amount to another over seconds.
    Seam<void(float from, float to, float seconds)> CountCoins{"ShopServices.CountCoins"};
    Seam<void(int goal, int amount)> DailyMission{"ShopServices.DailyMission"};
    Seam<void(const std::string& name, const std::string& value)> PublisherEvent{
        "ShopServices.PublisherEvent"};
    // Opening and closing: the rest of the menu hides or comes back, the camera moves.
    Seam<void()> OnOpened{"ShopServices.OnOpened"};
    Seam<void()> OnClosed{"ShopServices.OnClosed"};
    Seam<bool()> IsPad{"ShopServices.IsPad", false};
    // The rider comes back where it stands, in menu posture, with the current template.
    Seam<void()> RespawnRider{"ShopServices.RespawnRider"};
    // New ramps, the ramps of the level, the collectibles and the bucket take the skin.
    Seam<void(const std::shared_ptr<RampSkin>&)> ApplyRampSkin{"ShopServices.ApplyRampSkin"};
    // Whether the redemption codes give out the rarest skins (the shop's text for them).
    Seam<bool()> CodesOn{"ShopServices.CodesOn", true};
};

class ShopManager : public Component {
public:
    static inline ShopManager* Instance = nullptr;
    using AfterPopUpDelegate = std::function<void(bool success)>;

    ShopManager();
    ~ShopManager() override;
    int ExecutionOrder() const override { return -900; }
    void Awake() override;
    void OnDestroy() override;

    // ---- catalogue (built by Init: entry r holds the skins of rarity r, catalogue order)
    ShopItems& Items() const;
    std::vector<std::vector<SkinObject*>> CharacterSkins, RampSkins;
    void Init();
    bool IsInitialized() const { return initialized_; }

    SkinObject* GetSkinWithName(std::string_view name) const;
    CharacterSkinObject* CharacterSkinNamed(std::string_view name) const;
    RampSkinObject* RampSkinNamed(std::string_view name) const;
    bool IsSkinUnlocked(const SkinObject* skin) const;
    bool IsSkinSelected(const SkinObject* skin) const;
    // See skins::GetLockedItemInRarityRange; the three flags keep each gift's reservation.
    SkinObject* GetLockedItemInRarityRange(int min, int max, std::string_view order,
                                           bool ignoreDailyMissionGift, bool ignoreNextProgressionGift,
                                           bool ignoreDailyRewardGift);
    int EnoughMoneyToBuyFromPage() const;

    // ---- coins: counted on the counter in 0.5 s, saved
    void GainCurrency(int value);
    void SpendCurrency(int value);

    // ---- unlocking and selecting
    // Adds the skin to the owned list and shows the new-skin popup; callback(true) runs when
    // the popup closes (at once for a skin already owned). A bought skin that a gift held back
    // frees or replaces that gift.
    void UnlockSkin(SkinObject* skin, bool bought, AfterPopUpDelegate callback);
    void SelectSkin(SkinObject* skin);
    void UnlockEverySkin();
    // Applies a skin to the game (the rider's template, the ramps); false for an unknown name.
    bool SetCharacterSkin(const std::string& name, bool respawn);
    bool SetRampSkin(const std::string& name);
    // A hidden character skin for this level only (not saved).
    bool SetHiddenSkin(const std::string& name);

    // ---- the screen
    void Open(int pageIndex, int panelIndex, bool fromStart);
    void OnCloseButtonClicked();
    void OnLeftButtonClicked();
    void OnRightButtonClicked();
    void OnUnlockRandomSkinClicked();
    void OnGetFreeCurencyButtonClicked();
    void OnGetFreeCurencyButtonClickedInstant();
    bool IsOpened() const { return _isOpened; }
    // Opened, or sliding in after a tap on the start screen's shop button.
    bool IsShown() const { return _isOpened || opening_; }
    bool InUnlockAnimation() const { return _inUnlockAnimation; }
    int CurrentPage() const { return _currentPageIndex; }
    int CurrentPanel() const { return _currentPanelIndex; }
    int MaxPanel() const { return _maxPanelIndex; }
    // The price of the random unlock on the current page and panel.
    int CurrentPrice() const;
    // The skins of the current panel that are still locked.
    std::vector<SkinObject*> LockedOfCurrentPanel() const;
    // The state dump's "shop" object.
    std::string StateJson() const;

    // ---- tunables
    float iPhonePanelSpacing = 900.0f, iPadPanelSpacing = 1200.0f;
    float _panelSpacing = 900.0f;
    float ButtonSpamDelay = 0.2f;
    int WheelSteps = 30;
    float WheelFirstDelay = 0.02f, WheelGrowth = 1.08f;
    // The rarest rarity gifts may pick: 2 while the redemption codes give the rarest skins.
    int TopGiftRarity = 2;

    ShopServices Services;
    ShopView* View = nullptr;  // the screen's controls; null in tests without an interface
    // The winner of the last random unlock (tests, the dump).
    std::string LastRandomUnlock;
    int WheelStepsRun = 0;

private:
    void RefreshAll();
    void WheelStep();
    void FinishWheel();
    VorlinSave* Save() const;
    void SaveNow() const;

    int _currentPageIndex = 0, _currentPanelIndex = 0, _maxPanelIndex = 0;
    bool _isOpened = false, _inUnlockAnimation = false, initialized_ = false;
    bool opening_ = false;
    float _lastPlayerScale = 1.0f;
    double _lastClickTime = -1e9;
    std::vector<SkinObject*> wheel_;
    int wheelIndex_ = -1;
    float wheelDelay_ = 0.0f;
    Tween wheelTimer_, openTween_;
    Rng wheelRng_{0x5b0b};
};

}  // namespace vorlin
