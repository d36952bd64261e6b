/*
 * Drives two reward popups that are built once and then switched on and off. The offline one takes
 * an amount in Show, offers one of its two buttons and ends in Collect, where collecting_ blocks a
 * second payment until the delayed close has run. The bonus one passes both answers to
 * UIController and keeps its delayed title, refusal button and wiggle in tweens that Hide kills.
 * Both must be wired before their buttons answer, and both subscribe to DarkBG on showing and
 * unsubscribe on hiding.
 */
#include "game/ui/RewardPopups.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameController.h"
#include "game/publisher/KxManager.h"
#include "game/services/AdsManager.h"
#include "game/services/TrackingManager.h"
#include "game/ui/CustomButton.h"
#include "game/ui/DarkBG.h"
#include "game/ui/UIController.h"
#include "game/ui/UIUtility.h"
#include "game/ui/UiText.h"

namespace vorlin {

namespace {

constexpr const char* kOfflinePlacement = "add_energy_kvrn";

void ShowPushItem(bool show) {
    if (KxManager::Instance) KxManager::Instance->ShowPushItem(show);
}

void ScaleIn(Transform& t, float from) {
    t.SetLocalScale(glm::vec3(from));
    Tweens::Scale(t, 1.0f, 0.2f).SetUpdate(true).SetLink(t.gameObject());
}

}  // namespace

// ---------------------------------------------------------------- offline earnings

void OfflineEarningPopUp::Wire() {
    Instance = this;
    if (MultiplyButton) MultiplyButton->OnButtonClicked.Subscribe(*this, [this] { VideoClick(); });
    if (normalBtn) normalBtn->OnButtonClicked.Subscribe(*this, [this] { Collect(false); });
}

void OfflineEarningPopUp::OnDestroy() {
    PopUp::OnDestroy();
    // The comparison keeps a popup that was replaced from clearing the pointer to its successor.
    if (Instance == this) Instance = nullptr;
}

bool OfflineEarningPopUp::Shown() const {
    return gameObject().activeInHierarchy();
}

void OfflineEarningPopUp::Show(int amount) {
    if (collecting_) return;  // the earlier offer is being paid
    // Must run before SetActive, because Shown reads the active state. A second Show while the
    // popup is open only updates the amount and buttons, so one Unsubscribe still matches one
    // Subscribe.
    if (DarkBG::Instance && !Shown()) DarkBG::Instance->Subscribe(transform());
    _gain = std::max(0, amount);
    if (AmountText) AmountText->SetText(std::to_string(_gain));
    gameObject().SetActive(true);
    transform().SetAsLastSibling();
    inOffline = true;
    ShowPushItem(false);
    // Availability is read once per Show and decides which single button appears. A video that
    // becomes available later does not swap them.
    const bool video = AdsManager::Instance && AdsManager::Instance->IsRewardedAdAvailable(kOfflinePlacement);
    if (MultiplyButton) MultiplyButton->gameObject().SetActive(video);
    if (normalBtn) normalBtn->gameObject().SetActive(!video);
    UIUtility::OnPopupShow();
}

void OfflineEarningPopUp::VideoClick() {
    if (collecting_ || !AdsManager::Instance) return;
    AdsManager::Instance->ShowRewarded(
        kOfflinePlacement,
        [this](bool success) {
            // A failed video leaves collecting_ false and the popup open, so the player can press
            // again.
            if (success)
                Collect(true);
            else if (KxManager::Instance)
                KxManager::Instance->ShowFloatText(UiText::Get("VideoFailed"));
        },
        this);
}

void OfflineEarningPopUp::Collect(bool multiply) {
    if (collecting_ || !Shown()) return;
    collecting_ = true;
    if (GameController* gc = GameController::Instance; gc && gc->GameSave()) {
        gc->Save().LastOfflineGainGathered = DateTime::Now();
        gc->SaveGame();
    }
    // Widened before multiplying: 1,000,000,000 times 3 is 3,000,000,000, above the int limit of
    // 2,147,483,647. The cap at kMaxCurrency comes before the cast back to int.
    const long long gain = multiply ? (long long)_gain * MultiplierValue : _gain;
    const int pay = int(std::min<long long>(gain, SaveLimits::kMaxCurrency));
    if (!multiply && CloseButtonRoot) UIUtility::OnButtonClicked(CloseButtonRoot, true);
    TrackingManager::LogAppEvent("OfflineEarningGain", float(pay), {{"Multiplied", multiply}});
    if (UIController* ui = UIController::Instance; ui && CoinPicto) ui->CoinShower(*CoinPicto);
    pay_ = Tweens::DelayedCall(0.3f, [pay] {
               if (UIController::Instance) UIController::Instance->GainCurrency(pay);
           }).SetLink(gameObject());
    // collecting_ stays true for the whole 1.3 s, so Show and Collect are refused until the popup
    // is hidden. The coins, due at 0.3 s, are credited well before that.
    hide_ =
        Tweens::DelayedCall(1.3f, [this] {
            if (UIController::Instance) UIController::Instance->ClearFlyingCoins();
            if (DarkBG::Instance) DarkBG::Instance->Unsubscribe(transform());
            gameObject().SetActive(false);
            inOffline = false;
            collecting_ = false;
            if (UIController::Instance && UIController::Instance->CurrentScreen() == ScreenType::StartScreen)
                ShowPushItem(true);
        }).SetLink(gameObject());
}

// ---------------------------------------------------------------- bonus level

void BonusLevelPopup::Wire() {
    Instance = this;
    if (UnlockButton)
        UnlockButton->OnButtonClicked.Subscribe(*this, [] {
            if (UIController::Instance) UIController::Instance->OnPlayBonusLevelButtonClicked();
        });
    if (NoThanksButton)
        NoThanksButton->OnButtonClicked.Subscribe(*this, [] {
            if (UIController::Instance) UIController::Instance->RefuseToPlayBonusLevel();
        });
}

void BonusLevelPopup::OnDestroy() {
    PopUp::OnDestroy();
    if (Instance == this) Instance = nullptr;
}

bool BonusLevelPopup::Shown() const {
    return gameObject().activeInHierarchy();
}

void BonusLevelPopup::Show() {
    if (IdleUI::Instance) IdleUI::Instance->services.Haptic("SelectionChange");
    GameObject& root = Root ? *Root : gameObject();
    if (!Shown() && DarkBG::Instance) DarkBG::Instance->Subscribe(transform());
    gameObject().SetActive(true);
    root.SetActive(true);
    transform().SetAsLastSibling();
    ScaleIn(root.transform(), 0.8f);
    if (TitleText) {
        TitleText->SetActive(false);
        // The title appears 0.2 s after Show at a tenth of its height and takes another 0.2 s to
        // grow, so it settles after about 0.4 s.
        title_ = Tweens::DelayedCall(0.2f, [this] {
                     TitleText->SetActive(true);
                     TitleText->transform().SetLocalScale(glm::vec3(1.0f, 0.1f, 1.0f));
                     Tweens::Scale(TitleText->transform(), 1.0f, 0.2f)
                         .SetEase(Ease::OutBack)
                         .SetUpdate(true)
                         .SetLink(*TitleText);
                 }).SetLink(gameObject());
    }
    UIUtility::OnPopupShow();
    if (NoThanksButton) {
        NoThanksButton->gameObject().SetActive(false);
        noThanks_ = Tweens::DelayedCall(2.0f, [this] {
                        NoThanksButton->gameObject().SetActive(true);
                    }).SetLink(gameObject());
    }
    Wiggle();
}

// Each round schedules the next one a second later and overwrites wiggle_, so Hide always kills
// the pending round. The chain also ends by itself if the popup is found hidden.
void BonusLevelPopup::Wiggle() {
    wiggle_ = Tweens::DelayedCall(1.0f, [this] {
                  if (!Shown()) return;
                  if (RVButtonWiggleRoot)
                      Tweens::PunchRotation(*RVButtonWiggleRoot, glm::vec3(6.0f), 0.5f, 10, 1.0f)
                          .SetUpdate(true)
                          .SetLink(RVButtonWiggleRoot->gameObject());
                  Wiggle();
              }).SetLink(gameObject());
}

// Pending calls are killed so they cannot fire into the next showing. Hidden at 1.5 s and reopened
// at 1.8 s, an old noThanks_ would reveal the refusal 0.2 s into the new showing instead of after
// 2 s.
void BonusLevelPopup::Hide() {
    if (!Shown()) return;
    noThanks_.Kill();
    wiggle_.Kill();
    title_.Kill();
    if (DarkBG::Instance) DarkBG::Instance->Unsubscribe(transform());
    gameObject().SetActive(false);
}

// Back takes the same route as the refusal button, and works even in the first 2 s while that
// button is hidden.
void BonusLevelPopup::CloseWithBackButton() {
    if (UIController::Instance) UIController::Instance->RefuseToPlayBonusLevel();
}

}  // namespace vorlin
