#pragma once
// The daily-rewards popup: the three days of the login cycle as tiles (coins or the day-3 skin,
// a tick once claimed, rays and a bump while claimable), one claim button for the first
// claimable day, and the time until the next reward.
#include "engine/core/Component.h"
#include "engine/core/DateTime.h"
#include "engine/render/Color.h"
#include "engine/tween/Tween.h"
#include "game/ui/PopUp.h"

namespace vorlin {

class CustomButton;
class GameObject;
class Image;
class RectTransform;
class Text;
struct DailyReward;
class DailyRewardPopup;

class RewardTile : public Component {
public:
    int Id = 0;                      // which day of the cycle (0 to 2)
    CustomButton* Button = nullptr;  // the tile itself
    GameObject* CoinReward = nullptr;
    Text* CoinRewardText = nullptr;
    RectTransform* CoinImageRoot = nullptr;  // where the flying coins start
    int CoinAmount = 0;
    GameObject* Root = nullptr;  // bumps while claimable
    Image* RewardBG = nullptr;   // its colour is the photo booth's background
    Image* RewardOutline = nullptr;
    Text* DayText = nullptr;
    GameObject* SkinReward = nullptr;
    Image* SkinPicture = nullptr;
    Text* SkinText = nullptr;
    GameObject* Check = nullptr;
    Image* BG = nullptr;
    GameObject* Sun = nullptr;
    float RotSpeed = 5.0f;  // degrees per second of the rays
    Color ClaimedColor, ClaimableColor, UnClaimedColor;
    // Once offered, a day stays claimable until it is claimed (the rules may close it meanwhile:
    // claiming day 1 moves the last claim to now).
    bool Claimable = false;
    DailyRewardPopup* Popup = nullptr;

    void Wire();
    void Update() override;
    void Refresh();
    void OnButtonClicked();
    void ClaimReward();
    // Forgets the offer (a new cycle replaced the one it was made in).
    void ResetClaimable();

private:
    void ActiveClaimableVisual();
    void Bump();
    bool _bumping = false;
    Tween bump_;
};

class DailyRewardPopup : public PopUp {
public:
    static inline DailyRewardPopup* Instance = nullptr;

    GameObject* Root = nullptr;
    RewardTile* Tiles[3] = {};
    Text* NextRewardTimer = nullptr;
    Text* NextRewardButtonTimer = nullptr;  // the claim button's label
    GameObject* TitleText = nullptr;
    CustomButton* NextRewardButton = nullptr;
    Transform* ClaimRewardButtonRoot = nullptr;
    Image* ClaimRewardButtonBG = nullptr;
    Color DefaultButtonColor, ActiveButtonColor;
    CustomButton* CrossButton = nullptr;
    Image* RarityBox = nullptr;  // the rarity of the day-3 skin
    Text* Raritytext = nullptr;
    bool EarningCoins = false;  // coins are flying: closing is refused
    float DailyRewardsIntervalHours = 24.0f;

    void Wire();
    void OnDestroy() override;
    void Update() override;

    void Show();
    void Hide();
    bool Shown() const;
    void RefreshRewards(bool refreshButton);
    void RefreshButton();
    bool IsRewardToClaim(bool refreshRewards);
    void OnClaimRewardButtonClicked();
    void EarnCoinsFor(float seconds);
    void ShowCrossButton();

    DarkBackKind darkBackKind() const override { return DarkBackKind::DailyRewards; }
    void CloseFromDarkBackground() override { Hide(); }
    void CloseWithBackButton() override { Hide(); }

private:
    bool AnyClaimable() const;
    bool _updateTimer = false;
    long long shownSeconds_ = -1;
    DateTime cycleStart_;  // the cycle the tiles' offers were made in
    Tween title_, cross_, earning_, drop_;
};

}  // namespace vorlin
