#pragma once
// The two popups that offer a reward against a video: the coins earned while the app was closed
// (paid three times after a video) and, after some levels, a bonus level.
#include "engine/tween/Tween.h"
#include "game/ui/PopUp.h"

namespace vorlin {

class BonusLevelPopup;
class CustomButton;
class GameObject;
class RectTransform;
class Text;
class Transform;
struct ScreenBonusHooks;

class OfflineEarningPopUp : public PopUp {
public:
    static inline OfflineEarningPopUp* Instance = nullptr;

    CustomButton* MultiplyButton = nullptr;  // the video button
    CustomButton* normalBtn = nullptr;       // the plain collect
    Text* AmountText = nullptr;
    Transform* CloseButtonRoot = nullptr;
    RectTransform* CoinPicto = nullptr;  // where the flying coins start
    bool inOffline = false;
    int MultiplierValue = 3;
    int _gain = 0;

    // Subscribes the buttons once the builder has set them.
    void Wire();
    void OnDestroy() override;

    void Show(int amount);
    void VideoClick();
    // Pays the gain (times MultiplierValue with multiply) once and closes 1.3 s later.
    void Collect(bool multiply);
    void CloseWithBackButton() override { Collect(false); }
    bool Shown() const;
    // A collect is under way (the second press of a button pays nothing more).
    bool Collecting() const { return collecting_; }

private:
    bool collecting_ = false;
    Tween pay_, hide_;
};

// Builds both popups under the popup root, hidden, and wires the controller's offline offer and
// the back key to them; answers the bonus popup, for the screens (WireBonusPopupToScreens).
BonusLevelPopup& BuildRewardPopups(RectTransform& popupRoot);
// The end screen's bonus offer shows and hides the popup.
void WireBonusPopupToScreens(BonusLevelPopup& popup, ScreenBonusHooks& screens);

class BonusLevelPopup : public PopUp {
public:
    static inline BonusLevelPopup* Instance = nullptr;

    GameObject* Root = nullptr;
    GameObject* TitleText = nullptr;
    CustomButton* UnlockButton = nullptr;
    CustomButton* NoThanksButton = nullptr;  // shown 2 s after the popup
    Transform* RVButtonWiggleRoot = nullptr;

    void Wire();
    void OnDestroy() override;

    void Show();
    void Hide();
    bool Shown() const;
    void CloseWithBackButton() override;

private:
    Tween noThanks_, title_, wiggle_;
    void Wiggle();
};

}  // namespace vorlin
