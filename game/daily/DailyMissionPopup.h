#pragma once
// The daily-missions popup: a row per mission (its text, progress bar, coins and the claim or
// skip-by-video button), the gift panel (the locked skin offered for claiming all three, its
// rarity badge and the claimed-missions bar) and the time until the next set.
#include <string>

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"
#include "game/ui/PopUp.h"

namespace vorlin {

class AdButton;
class CustomButton;
class GameObject;
class Image;
class RectTransform;
class Text;
class DailyMissionPopup;

class MissionTile : public Component {
public:
    int MissionId = 0;  // which mission of the set the row shows
    CustomButton* ClaimButton = nullptr;
    AdButton* SkipButton = nullptr;
    GameObject* ProgressionBarRoot = nullptr;
    Image* ProgressionImage = nullptr;
    Text* ProgressionText = nullptr;
    Text* MissionText = nullptr;
    Text* CoinAmountText = nullptr;
    GameObject* ClaimedBG = nullptr;
    GameObject* CheckPicto = nullptr;
    RectTransform* CoinRoot = nullptr;  // where the flying coins start
    DailyMissionPopup* Popup = nullptr;

    void Wire();
    void Refresh();
    bool IsReadyToClaim();
    // The claim button (skipped false) and a watched skip video (skipped true).
    void OnClaimButtonClicked(bool skipped);

private:
    Tween check_;
};

class DailyMissionPopup : public PopUp {
public:
    static inline DailyMissionPopup* Instance = nullptr;
    static constexpr const char* kSkipPlacement = "gold_kvrn";

    GameObject* Root = nullptr;
    MissionTile* Missions[3] = {};
    GameObject* GiftPanelRoot = nullptr;
    Image* GiftBGPicto = nullptr;  // the background behind the gift
    Image* GiftPicture = nullptr;  // the skin, from the photo booth
    Image* GiftOutline = nullptr;  // tinted with the gift's rarity colour
    Image* RarityBox = nullptr;    // the rarity badge
    Text* RarityText = nullptr;
    GameObject* CoinLayout = nullptr;  // shown when the gift is coins, not a skin
    GameObject* ProgressionBarRoot = nullptr;
    Image* ProgresionImage = nullptr;
    Text* ProgressionText = nullptr;
    GameObject* ExplanationText = nullptr;
    AdButton* ClaimGiftButton = nullptr;
    GameObject* ClaimedBG = nullptr;
    Text* NextMissionTimer = nullptr;
    GameObject* TitleText = nullptr;
    CustomButton* CrossButton = nullptr;
    bool EarningCoins = false;  // coins are flying: closing is refused

    void Wire();
    void OnDestroy() override;
    void Update() override;

    void Show();
    void Hide();
    bool Shown() const;
    // Refreshes the rows and the gift panel; true when the gift can be claimed now.
    bool RefreshProgression(bool dontRefreshSkin);
    // A mission or the gift waits to be claimed (the start screen's mark).
    bool IsRewardToClaim();
    void OnClaimSkinButtonClicked();
    // Marks the popup as paying for a second, while its coins fly.
    void EarnCoinsFor(float seconds);

    DarkBackKind darkBackKind() const override { return DarkBackKind::DailyMissions; }
    void CloseFromDarkBackground() override { Hide(); }
    void CloseWithBackButton() override { Hide(); }

private:
    bool _updateTimer = false;
    long long shownSeconds_ = -1;  // the remaining seconds the timer text shows
    Tween title_, cross_, earning_;
};

}  // namespace vorlin
