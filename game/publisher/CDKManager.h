#pragma once
// Redemption codes: a few character skins are won with six-digit codes. Each code starts hidden
// ("******"); an easter egg found in a chest reveals one digit, a rewarded video the whole code,
// and the player types it on the keypad to unlock the skin. The codes and their skins come from
// assets/data/publisher.json; the reveal states live in the settings store (KxDataManager).
//
// A score panel's chest asks ChestHoldsEgg(draw) when it is unlocked and calls EggFound() when
// it opens on an egg; the end screen and the start screen then open the reveal view.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/tween/Tween.h"
#include "game/core/Seam.h"

namespace vorlin {

class CanvasGroup;
class CustomButton;
class GameObject;
class Image;
class RectTransform;
class Text;
struct CodeSkin;

// What the codes reach outside the publisher layer; filled by InstallCodes.
struct CodeHooks {
    Seam<bool(const std::string& skin)> SkinKnown{"CodeHooks.SkinKnown", false};
    Seam<bool(const std::string& skin)> IsSkinUnlocked{"CodeHooks.IsSkinUnlocked", false};
    // Gives the skin without payment (the shop shows its new-skin popup).
    Seam<void(const std::string& skin)> UnlockSkin{"CodeHooks.UnlockSkin"};
    Seam<void(bool shown)> SetStartScreenShown{"CodeHooks.SetStartScreenShown"};
    // The start screen is up with nothing over it: a waiting egg opens there.
    Seam<bool()> StartScreenIdle{"CodeHooks.StartScreenIdle", false};
};

// The reveal view's controls.
struct CDKPopupView {
    GameObject* root = nullptr;
    RectTransform* panel = nullptr;
    Text* msgTxt = nullptr;
    CustomButton* closeBtn = nullptr;
    CustomButton* getBtn = nullptr;
    GameObject* msgTxt2 = nullptr;
    GameObject* videoIcon = nullptr;
    GameObject* videoTxt = nullptr;
    GameObject* gotoGet = nullptr;
    struct Digit {
        GameObject* icon = nullptr;
        Text* codeTxt = nullptr;
        CanvasGroup* group = nullptr;
    };
    std::vector<Digit> txtRoot;  // six
    bool allUnlock = true;
    int unlockIndex = -1;
};

// The keypad view's controls.
struct CDKRewardView {
    GameObject* root = nullptr;
    RectTransform* panel = nullptr;
    Text* codeTxt = nullptr;
    std::vector<CustomButton*> btnRoot;  // 1 .. 9, then 0
    CustomButton* closeBtn = nullptr;
    CustomButton* getBtn = nullptr;
    CustomButton* retxtBtn = nullptr;
    std::string typed;
};

class CDKManager : public Component {
public:
    static inline CDKManager* Instance = nullptr;

    bool GetEgg = false;
    std::vector<int> codes;
    std::vector<std::string> skins;
    int curIndex = -1;
    std::function<void()> CloseCallBack;
    // The rewarded placement that reveals a whole code.
    std::string VideoPlacement = "home_kvrn";
    // A chest holds an egg when a random value is above this.
    float EggThreshold = 0.4f;

    CodeHooks hooks;
    CDKPopupView popupView;
    CDKRewardView rewardView;
    GameObject* managerObject = nullptr;  // the views' common root

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    void SetCodes(const std::vector<CodeSkin>& list);

    // ---- the codes
    bool CheckUnuseCode();
    std::string GetRandomCdk();
    std::string UnlockRandomCode(int& backIndex);
    std::string UnlockAllCode();
    enum class GiftResult { Unlocked, AlreadyOwned, Wrong };
    GiftResult TryGetCDKGift(const std::string& strCode);
    // The reveal state of every code (the dump).
    std::string CodeState(int index);

    // ---- easter eggs, for the score panels' chests: a chest unlocked with `draw` (uniform in
    // 0..1, the chest's own) holds an egg when the draw is above EggThreshold while a code skin
    // is locked and the eggs are on.
    bool ChestHoldsEgg(float draw);
    void EggFound();

    // ---- the views
    void OpenRewardView();
    void OpenPopupView(std::function<void()> openSettle = nullptr);
    void CloseViews();
    bool ViewsShown() const;
    // The back key closes an open view (true).
    bool HandleBack();

    // Reveal view
    void InitUI(const std::string& tempCode);
    void RenderCodeTxt(int index, char codeItem, CDKPopupView::Digit& obj, bool newlyRevealed);
    void RefreshBtnState();
    void OnGetClicked();
    // Keypad
    void TypeDigit(int digit);
    void ClearTyped();
    void ConfirmTyped();

    std::string StateJson();
    int KeypadShakes() const { return keypadShakes_; }

private:
    bool VideoReady();
    void ShowManager(bool shown);
    Tween shake_;
    std::vector<Tween> fades_;
    int keypadShakes_ = 0;
    Rng rng_{0xcd4e};  // which code and digit an egg reveals; leaves the level's generator alone
};

// Builds the views under the game's interface (over its screens, under its popups) and wires
// the codes to the shop, the start screen and the end screen's egg (screens.codeHooks).
CDKManager& InstallCodes(class Scene& scene, class UIController& screens, class ShopManager& shop);

}  // namespace vorlin
