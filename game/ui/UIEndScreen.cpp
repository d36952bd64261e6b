// The end screen of the screen controller: the won reveal, the collect button and its routes,
// the five-fold video collect, the bonus-level and new-skin offers, and the failed form with
// its revive countdown and the three-second count back into the run.
#include <algorithm>
#include <cmath>

#include "engine/core/DateTime.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameController.h"
#include "game/publisher/KxChannel.h"
#include "game/publisher/KxManager.h"
#include "game/publisher/KxManagers.h"
#include "game/services/AdsManager.h"
#include "game/services/TrackingManager.h"
#include "game/ui/CollectButton.h"
#include "game/ui/UIController.h"
#include "game/ui/UIUtility.h"
#include "game/ui/UiHooks.h"
#include "game/ui/UiStyle.h"
#include "game/ui/UiText.h"

namespace vorlin {

namespace {
// Every delayed step of the end screen that must die with it carries this id, so one
// Tweens::KillById call drops the steps that have not run yet. A new step that leads the player
// somewhere needs it too, or it could fire after the screen has been left.
constexpr const char* kEndScreenTweens = "EndScreen";
constexpr int kReviveTextSize = 90;  // "<size=220>" is 220 % of it

// A null pointer is passed over, so callers can switch optional widgets without testing each
// reference first.
void SetShown(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
// For a GameObject* argument the plain overload above wins; this one takes component pointers such
// as Image* or Text* and switches the object that carries the component.
template <typename C>
void SetShown(C* c, bool on) {
    if (c) c->gameObject().SetActive(on);
}

// Shows an element growing from half its size.
void PopIn(GameObject* o) {
    if (!o) return;
    o->SetActive(true);
    // A scale tween still running on this transform would fight the new one, so it goes before the
    // scale is reset.
    Tweens::Kill(&o->transform());
    o->transform().SetLocalScale(glm::vec3(0.5f));
    Tweens::Scale(o->transform(), 1.0f, 0.2f);
}

// One flag for each optional hook. They live as long as the program, so a hook that is not wired
// is logged once and not again on later end screens.
bool bonusPopupMissingWarned = false, skinPopupMissingWarned = false, chestRoomMissingWarned = false;

void WarnOnce(bool& warned, const char* hook) {
    if (warned) return;
    warned = true;
    Log::Warning("{} is not wired: the end screen does not lead there", hook);
}

// No ads manager counts as no video, so callers can use the answer alone to choose between an
// offer and the plain route.
bool VideoAvailable(const char* placement) {
    return AdsManager::Instance && AdsManager::Instance->IsRewardedAdAvailable(placement);
}

void SaveNow() {
    if (GameController::Instance) GameController::Instance->SaveGame();
}

// The native ad's rectangle in screen pixels (top-left origin) from a UI rectangle.
Kx::AdRect ScreenRectOf(const RectTransform& rt) {
    const auto corners =
        rt.GetWorldCorners();  // canvas-world: bottom left, top left, top right, bottom right
    const float x = corners[0].x, width = corners[2].x - corners[0].x;
    // The corners count y upwards while the ad rectangle counts it downwards, hence the
    // subtraction. On a screen 1920 high, a top edge at y = 1500 gives top = 420; a width of 600
    // gives a height of 336, whatever the height of the UI rectangle.
    const float top = float(Screen::height()) - corners[1].y;
    return {x, top, width, 0.56f * width};
}
}  // namespace

// A score of 127.8 pays 127, and in a bonus level the coins picked up come on top. The result
// depends on IsBonusLevel, so it has to be read before StartCollectSequence clears that flag.
// Without a game controller the gain is 0.
int UIController::BaseGain() const {
    const GameController* gc = GameController::Instance;
    if (!gc) return 0;
    int gain = int(std::floor(gc->LastScore));
    if (gc->IsBonusLevel) gain += itemHooks.CoinsCollected();
    return gain;
}

// Tiers are tested from index 3 down to 0 and a later match overwrites an earlier one, so the
// lowest index whose threshold is passed wins. A score above the thresholds of 1, 2 and 3 but not
// of 0 gets the percentage of tier 1. The comparison is strict, and 0 means that no tier was
// reached, which ShowScorePanel takes as a reason to stay hidden.
float UIController::TopPercentFor(float score) const {
    const UiStyle& s = UiStyle::Get();
    float percent = 0.0f;
    for (int tier = 3; tier >= 0; --tier)
        if (score > s.ScoreForTopScorePanel[size_t(tier)]) percent = s.TopScorePanelPercent[size_t(tier)];
    return percent;
}

// Brings the whole form back to its hidden state, popups and world map included. InitEndScreen
// runs it first, so each later step only has to show its own part.
void UIController::HideEndScreenParts() {
    if (r_.Collect) {
        r_.Collect->Hide();
        r_.Collect->gameObject().SetActive(false);
    }
    SetShown(r_.TapToPlay, false);
    if (r_.NoThanksObject) {
        r_.NoThanksObject->gameObject().SetActive(false);
        // StartReviveCountdown fades this label in, so it has to begin transparent.
        if (r_.NoThanksObject->LabelText)
            r_.NoThanksObject->LabelText->color = r_.NoThanksObject->LabelText->color.WithAlpha(0.0f);
    }
    SetShown(r_.ReviveWidget, false);
    mapHooks.WorldMapClose();
    for (GameObject* o : {r_.GiftRoot, r_.CoinRewardRoot, r_.ScorePanelRoot, r_.HighScoreRoot})
        SetShown(o, false);
    SetShown(r_.BG, false);
    SetShown(r_.MoreGameBtn, false);
    SetShown(r_.openEgg, false);
    shopHooks.HideEndLevelSkinPopup();
    bonusHooks.HideBonusLevelPopup();
    SetShown(r_.ReviveText, false);
    SetShown(r_.ResultTitle, false);
}

// Builds the form from scratch and may be called again while an earlier one is still running:
// pending steps and the revive countdown are stopped and the one-press lock of the collect button
// is released. A win then plays as a row of timed steps ending in GiftStep; a loss goes either to
// the revive countdown or, after 1.6 s, to the tap prompt.
void UIController::InitEndScreen(bool won, bool showRevive, bool /*unlockSkin*/) {
    Tweens::KillById(kEndScreenTweens);
    // The countdown does not carry the shared id, so KillById leaves it running and it needs its
    // own Kill.
    _reviveTween.Kill();
    _endScreenClicked = false;
    HideEndScreenParts();

    // A found egg holds back the whole reveal: just the egg button is shown, and nothing below
    // runs. OnOpenEgg hands the popup a callback that enters this method again as a win.
    if (codeHooks.HasFoundEgg()) {
        mapHooks.WorldMapClose();
        SetShown(r_.openEgg, true);
        return;
    }
    GameController* gc = GameController::Instance;
    VorlinSave* s = GameController::GameSave();
    if (won) {
        if (s) {
            const DateTime now = DateTime::Now();
            if (s->FirstTimeDailyMissionsShownToday.Day() < now.Day()) {
                ShowDailyMissionsForFirstTimeToday = true;
                s->FirstTimeDailyMissionsShownToday = now;
                SaveNow();
            }
            // Counts down by one for each won screen and stops at 0.
            s->RVMultCooldown = std::max(0, s->RVMultCooldown - 1);
        }
        if (r_.ResultTitle) r_.ResultTitle->SetText(UiText::Get("LevelComplete"));
        // Schedules one step of the reveal. The link ties it to this controller and the id lets
        // the exits cancel it. The steps start at 0, 0.8, 1.0, 1.2, 1.4 and 1.6 s, all measured
        // from this call and not from the end of the step before.
        auto at = [this](float seconds, TweenCallback fn) {
            Tweens::DelayedCall(seconds, std::move(fn)).SetLink(*this).SetId(kEndScreenTweens);
        };
        at(0.0f, [this] { mapHooks.WorldMapShow(true); });
        at(0.8f, [this] {
            if (r_.BG) {
                Image* bg = r_.BG;
                bg->gameObject().SetActive(true);
                // Starts transparent because the fade runs from the current colour up to an alpha
                // of 0.5, the same dimming the failed form sets at once.
                bg->color = bg->color.WithAlpha(0.0f);
                Tweens::Fade([bg] { return bg->color.ToVec4(); }, [bg](glm::vec4 c) { bg->color = Color(c); },
                             0.5f, 0.2f)
                    .SetLink(bg->gameObject());
            }
            if (r_.ResultTitle) PopIn(&r_.ResultTitle->gameObject());
        });
        // The display flags of this step and the next are read when the step fires, so a change
        // made during the first second still counts. A skipped panel leaves its time slot empty;
        // the later steps do not move up.
        at(1.0f, [this] {
            if (ShowHighScoreDisplay) ShowHighScore();
        });
        at(1.2f, [this] {
            if (ShowScorePanelDisplay) ShowScorePanel();
        });
        at(1.4f, [this] { ShowCoinReward(); });
        at(1.6f, [this] { GiftStep(); });
        return;
    }
    (void)gc;
    // The failed form dims the level too, so the prompt reads over any background.
    if (r_.BG) {
        r_.BG->gameObject().SetActive(true);
        r_.BG->color = r_.BG->color.WithAlpha(0.5f);
    }
    if (r_.ResultTitle) r_.ResultTitle->SetText(UiText::Get("LevelFailed"));
    if (showRevive) {
        StartReviveCountdown();
        return;
    }
    SetShown(r_.ReviveWidget, false);
    // The same 1.6 s that a won screen takes to reach its last step; the title, whose text is
    // already set, stays hidden until then.
    Tweens::DelayedCall(1.6f, [this] { TapToContinueStep(); }).SetLink(*this).SetId(kEndScreenTweens);
}

void UIController::ShowHighScore() {
    PopIn(r_.HighScoreRoot);
    const GameController* gc = GameController::Instance;
    VorlinSave* s = GameController::GameSave();
    if (!gc || !s) return;
    const char* key = "HighscoreX";
    // The record is compared with the unrounded score but stored as a whole number. It is saved
    // before the text is built, since the text shows the saved record in both cases and not the
    // score of this run.
    if (gc->LastScore > float(s->HighScore)) {
        s->HighScore = int(std::floor(gc->LastScore));
        SaveNow();
        key = "NewHighscoreX";
    }
    if (r_.HighScoreText) r_.HighScoreText->SetText(UiText::Format(key, std::to_string(s->HighScore)));
}

void UIController::ShowScorePanel() {
    const GameController* gc = GameController::Instance;
    const float percent = gc ? TopPercentFor(gc->LastScore) : 0.0f;
    // Left before PopIn, so the panel stays hidden when no tier was reached.
    if (percent <= 0.0f) return;
    PopIn(r_.ScorePanelRoot);
    if (r_.ScorePanelText)
        r_.ScorePanelText->SetText(UiText::Format("TopPercentX", std::to_string(int(std::floor(percent)))));
}

// One tween handle serves the reward text, so a new count replaces a running one: the multiplied
// count from StartCollectSequence takes over from the count of the reveal. The stop happens before
// the null test, so a call with no text still ends the old count.
void UIController::CountTextFromTo(Text* text, float from, float to, float duration) {
    rewardCount_.Kill();
    if (!text) return;
    // Writes the start value at once, so the text does not show the last amount until the tween
    // takes its first step.
    text->SetText("+" + std::to_string(int(std::floor(from))));
    rewardCount_ = Tweens::Value(from, to, duration, [text](float v) {
                       // The lambda keeps a raw pointer to the text; the link to the text's object
                       // ends the tween together with it.
                       text->SetText("+" + std::to_string(int(std::floor(v))));
                   }).SetLink(text->gameObject());
}

void UIController::ShowCoinReward() {
    PopIn(r_.CoinRewardRoot);
    const int amount = BaseGain();
    const VorlinSave* s = GameController::GameSave();
    // The level is reported as 100 at most, and as 0 when there is no save.
    TrackingManager::LogAppEvent("EndScreenReward", float(amount),
                                 {{"lvl", std::min(100, s ? s->LevelIdx : 0)}});
    CountTextFromTo(r_.CoinRewardText, 0.0f, float(amount), 0.5f);
    if (KxManager::Instance) {
        // ShowNativeAd takes no argument and the rectangle travels through load_msg, so it has to
        // be written first. Without a NativeAdRect the value already there stays in use.
        if (r_.NativeAdRect) KxManager::Instance->load_msg = ScreenRectOf(*r_.NativeAdRect);
        KxManager::Instance->ShowNativeAd();
    }
    ShowMoreGameForChannel();
}

void UIController::ShowMoreGameForChannel() {
    SetShown(r_.MoreGameBtn, KxChannel::Instance().channel() == Channel::oppo);
}

// Moves the gift counter on by one without showing the gift panel and goes straight to the button.
// The sum is capped at kMaxGiftRatio and does not wrap at NbSteps, unlike in ProgressGift.
void UIController::GiftStep() {
    if (VorlinSave* s = GameController::GameSave())
        s->GiftRatio = SaturatingAdd(s->GiftRatio, 1, 0, SaveLimits::kMaxGiftRatio);
    SetShown(r_.GiftRoot, false);
    ShowCollectButton();
}

// The animated form of the gift step: the bar runs from the old share to the new one for 1.5 s,
// and the collect button follows when it is done. With NbSteps = 5 and a counter of 2, it goes
// from 40% to 60%.
void UIController::ProgressGift() {
    VorlinSave* s = GameController::GameSave();
    if (!s) return;
    const int before = s->GiftRatio;
    s->GiftRatio = SaturatingAdd(s->GiftRatio, 1, 0, SaveLimits::kMaxGiftRatio);
    // A full gift goes back to 0 in the save, and ShowCollectButton reads that 0 as the sign to
    // lead to the skin offer.
    if (s->GiftRatio >= NbSteps) s->GiftRatio = 0;
    // For the display the wrapped 0 stands for a full bar. With five steps and a counter of 4, the
    // save gets 0 while the bar runs from 80% to 100% instead of falling back to empty.
    const int after = s->GiftRatio == 0 ? NbSteps : s->GiftRatio;
    PopIn(r_.GiftRoot);
    // Keeps the divisions below defined when NbSteps is 0.
    const float steps = float(std::max(1, NbSteps));
    Image* fill = r_.GiftImage;
    Text* text = r_.GiftText;
    Tweens::Value(float(before) / steps, float(after) / steps, 1.5f,
                  [fill, text](float f) {
                      if (fill) fill->SetFillAmount(f);
                      // The small addend stops float rounding from showing a percent too little,
                      // such as 59 for a product of 59.99999.
                      if (text) text->SetText(std::to_string(int(std::floor(f * 100.0f + 1e-3f))) + "%");
                  })
        .SetLink(*this)
        .SetId(kEndScreenTweens)
        .OnComplete([this] { ShowCollectButton(); });
}

// ---------------------------------------------------------------- collect

void UIController::ShowCollectButton() {
    // Picks what the collect button offers and which handler it gets: the chest room first, then
    // the video for a multiplied gain, then the plain collect. Button, controller and save are all
    // required; without one of them nothing is shown.
    CollectButton* button = r_.Collect;
    GameController* gc = GameController::Instance;
    VorlinSave* s = GameController::GameSave();
    if (!button || !gc || !s) return;
    button->gameObject().SetActive(true);
    // The same button is used for each end screen, so without this an old handler would still be
    // subscribed and one press would run several.
    button->OnButtonClicked.Clear();
    // StartCollectSequence reads both flags to choose the amount and the route. They are reset
    // here so that an answer from an earlier screen does not carry over.
    _upgradableGain = false;
    _showChestRoom = false;
    if (s->GiftRatio == 0) {
        button->gameObject().SetActive(false);  // nothing to press: the flow goes straight on
        LastRoute = "CollectForNewSkin";
        // Starts the sequence directly and not through OnCollectButtonClicked, because there is no
        // press to acknowledge; true sends the route to the skin offer.
        StartCollectSequence(true);
        return;
    }
    const bool chestRoom = chestRoomHooks.Show.Filled();
    if (s->KeyAmount > 2 && !chestRoom) WarnOnce(chestRoomMissingWarned, chestRoomHooks.Show.Name());
    // Needs three keys or more, a room to open and a locked skin left in it. If one of these
    // fails, the choice falls through to the video or the plain button, so a player with enough
    // keys is not stuck.
    if (s->KeyAmount > 2 && chestRoom && shopHooks.HasLockedSkinForChestRoom()) {
        button->Show(CollectButtonType::ChestRoom);
        _showChestRoom = true;
        button->OnButtonClicked.Subscribe(*this, [this] { OnCollectButtonClicked(); });
    } else if (s->LevelIdx > 1 && VideoAvailable("double_kvrn")) {
        button->Show(CollectButtonType::Ad);
        button->OnButtonClicked.Subscribe(*this, [this] { ShowRVAndMultiplyGain(); });
    } else {
        button->Show(CollectButtonType::Classic);
        button->OnButtonClicked.Subscribe(*this, [this] { OnCollectButtonClicked(); });
    }
    PopIn(&button->gameObject());
}

void UIController::ShowRVAndMultiplyGain() {
    if (!SpamGuard(_lastBonusGainClickTime)) return;
    if (!AdsManager::Instance) return;
    AdsManager::Instance->ShowRewarded(
        "double_kvrn",
        [this](bool success) {
            // The flag must be set before the call below, which computes the gain from it. A
            // failed video still collects, at the plain amount, so the player does not lose the
            // reward.
            _upgradableGain = success;
            OnCollectButtonClicked();
        },
        this);
}

// Collects the plain gain and then asks for an ad. The lock is tested here as well as in
// OnCollectButtonClicked, because a second press would otherwise play the feedback and ask for the
// ad again.
void UIController::OnNoThanksButtonClickedForRVMultiply() {
    if (_endScreenClicked) return;
    if (r_.NoThanksForRVMultiplyObject)
        UIUtility::OnButtonClicked(&r_.NoThanksForRVMultiplyObject->transform(), true);
    SetShown(r_.Collect, false);
    SetShown(r_.NoThanksForRVMultiplyObject, false);
    // Tells OnCollectButtonClicked to leave out the press effect on the collect button, since
    // another button was pressed. It is used up there at once.
    _collectFromNoThanks = true;
    OnCollectButtonClicked();
    if (KxManager::Instance) KxManager::Instance->ShowAD("level_fail");
}

void UIController::OnCollectButtonClicked() {
    if (_endScreenClicked) return;
    // From here until the next InitEndScreen further presses are ignored, so the gain is not paid
    // twice.
    _endScreenClicked = true;
    if (!_collectFromNoThanks && r_.Collect) UIUtility::OnButtonClicked(&r_.Collect->transform(), true);
    _collectFromNoThanks = false;
    SetShown(r_.Collect, false);
    SetShown(r_.NoThanksForRVMultiplyObject, false);
    StartCollectSequence(false);
    if (KxManager::Instance) KxManager::Instance->HideNativeAd();
}

// Pays the gain and leaves the screen. The coins fly, the amount is credited at 0.3 s, and the
// route is taken after the last coin has landed. The argument sends the player to the skin offer
// ahead of the other routes.
void UIController::StartCollectSequence(bool goToGetSkinScreen) {
    ClearFlyingCoins();
    services.PlaySound("Coins", 0.3f, 1.0f);
    // The count also sets the length of the sequence, because coins start 0.05 s apart: a
    // multiplied gain with 20 coins moves on sooner than a plain one with 30.
    const int n = _upgradableGain ? 20 : 30;
    if (r_.CoinRoot && r_.CurrencyRoot) {
        const RectTransform& to = RectTransform::Of(*r_.CurrencyRoot);
        FlyingCoins.reserve(size_t(n));
        for (int i = 0; i < n; ++i)
            if (GameObject* coin = FlyCoin(*r_.CoinRoot, to, float(i) * 0.05f, 0.3f))
                FlyingCoins.emplace_back(coin);
    }
    GameController* gc = GameController::Instance;
    // Computed now and captured by value, because IsBonusLevel is cleared a few lines below and a
    // later BaseGain would leave out the coins of a bonus level.
    int gain = BaseGain();
    if (_upgradableGain) {
        // A score of 127.8 gives 127 and then 635, and the text counts from +127 to +635.
        gain *= 5;
        CountTextFromTo(r_.CoinRewardText, gc ? gc->LastScore : 0.0f, float(gain), 0.3f);
    }
    // Fires as the first coin lands. It has to come before the route step, whose exits kill what
    // still carries this id and would cancel a payment that had not run.
    Tweens::DelayedCall(0.3f, [this, gain] { GainCurrency(gain); }).SetLink(*this).SetId(kEndScreenTweens);
    // Asked while IsBonusLevel still tells what kind of level was just played. The answer is kept
    // for the route step, which runs after the flag is gone.
    const bool bonusOffer = gc && gc->ShouldProposeBonusLevel(gc->IsBonusLevel);
    if (gc) gc->IsBonusLevel = false;
    // With 30 coins the last one starts at 1.45 s and lands at 1.75 s, and the route follows at
    // 1.8 s. With 20 coins the last lands at 1.25 s and the route follows at 1.3 s.
    const float routeAfter = 0.3f + float(n) * 0.05f;
    Tweens::DelayedCall(routeAfter,
                        [this, goToGetSkinScreen, bonusOffer] {
                            ClearFlyingCoins();
                            // The order sets the priority: skin offer, chest room, then the start
                            // screen unless a bonus level is due. A bonus offer is passed over
                            // when one of the first two applies.
                            if (goToGetSkinScreen) {
                                ProposeToEquipNewSkin();
                            } else if (_showChestRoom) {
                                GoToChestScreenFromEnd();
                            } else if (!bonusOffer) {
                                GoToStartScreenFromEnd();
                            } else {
                                // Recorded before the player answers, so refusing the offer marks
                                // this level just as accepting it does.
                                if (VorlinSave* s = GameController::GameSave())
                                    s->LastBonusLevel = s->LevelIdx;
                                ProposeBonusLevel();
                            }
                        })
        .SetLink(*this)
        .SetId(kEndScreenTweens);
}

// ---------------------------------------------------------------- offers

void UIController::ProposeBonusLevel() {
    // An offer with nothing to show it would leave an empty screen: the route goes on instead.
    if (!bonusHooks.ShowBonusLevelPopup.Filled()) {
        WarnOnce(bonusPopupMissingWarned, bonusHooks.ShowBonusLevelPopup.Name());
        GoToStartScreenFromEnd();
        return;
    }
    // Accepting means watching a video of this same placement, so no offer is made while none is
    // ready.
    if (!VideoAvailable("buff_kvrn")) {
        GoToStartScreenFromEnd();
        return;
    }
    // GoToStartScreenFromEnd leaves this value in place, so LastRoute still tells of the offer
    // after the player has answered it.
    LastRoute = "BonusLevelOffer";
    SetShown(r_.Collect, false);
    for (GameObject* o : {r_.CoinRewardRoot, r_.GiftRoot, r_.HighScoreRoot, r_.ScorePanelRoot})
        SetShown(o, false);
    // The map and the reward panels make room for the popup, which is shown last.
    mapHooks.WorldMapClose();
    bonusHooks.ShowBonusLevelPopup();
}

void UIController::OnPlayBonusLevelButtonClicked() {
    if (!SpamGuard(_lastPlayClickTime)) return;
    if (!AdsManager::Instance) return;
    AdsManager::Instance->ShowRewarded(
        "buff_kvrn",
        [this](bool success) {
            if (success) {
                bonusHooks.HideBonusLevelPopup();
                SetShown(r_.EndScreen, false);
                // StartCollectSequence cleared this flag on the way here. Setting it before the
                // exit makes the next run a bonus level by the time the controller is told to move
                // on.
                if (GameController::Instance) GameController::Instance->IsBonusLevel = true;
                GoToStartScreenFromEnd();
                SaveNow();
            } else {
                // A failed video ends like a refusal: the popup closes and the normal route goes
                // on, with IsBonusLevel left alone.
                bonusHooks.HideBonusLevelPopup();
                SaveNow();
                GoToStartScreenFromEnd();
            }
        },
        this);
}

void UIController::RefuseToPlayBonusLevel() {
    bonusHooks.HideBonusLevelPopup();
    SaveNow();
    GoToStartScreenFromEnd();
}

void UIController::ProposeToEquipNewSkin() {
    VorlinSave* s = GameController::GameSave();
    // Empty when there is no save or no gift is lined up, and that leads to the start screen
    // below.
    const std::string name = s && s->nextProgressionGift ? *s->nextProgressionGift : std::string();
    if (!shopHooks.ShowEndLevelSkinPopup.Filled())
        WarnOnce(skinPopupMissingWarned, shopHooks.ShowEndLevelSkinPopup.Name());
    // All conditions are checked before anything is hidden, so when no offer can be made the
    // player goes on to the start screen and not to an empty form.
    if (name.empty() || !shopHooks.SkinExists(name) || !VideoAvailable("") ||
        !shopHooks.ShowEndLevelSkinPopup.Filled()) {
        GoToStartScreenFromEnd();
        return;
    }
    LastRoute = "NewSkinOffer";
    SetShown(r_.Collect, false);
    for (GameObject* o : {r_.CoinRewardRoot, r_.GiftRoot, r_.HighScoreRoot, r_.ScorePanelRoot})
        SetShown(o, false);
    mapHooks.WorldMapClose();
    shopHooks.ShowEndLevelSkinPopup(name);
    TrackingManager::LogAppEvent("EndLevelSkinProposed", std::nullopt, {{"id", name}});
}

void UIController::OnUnlockEndLevelSkinButtonClicked() {
    if (!SpamGuard(_lastSkinClickTime)) return;
    // The popup is what knows which skin was offered, so the name is read from it first.
    std::string skin = shopHooks.EndLevelSkinPopupSkin();
    std::string id = skin;
    // Spaces are removed for the tracking id alone; UnlockSkin gets the name unchanged, as the
    // popup gave it.
    std::erase(id, ' ');
    TrackingManager::LogAppEvent("EndLevelSkinUnlocked", std::nullopt, {{"id", id}});
    SetShown(r_.EndScreen, false);
    // The screen is left from the callback that UnlockSkin receives, not from this method.
    shopHooks.UnlockSkin(skin, [this] { GoToStartScreenFromEnd(); });
    if (VorlinSave* s = GameController::GameSave()) s->nextProgressionGift.reset();
    SaveNow();
}

void UIController::RefuseToUnlockEndLevelSkin() {
    shopHooks.HideEndLevelSkinPopup();
    // Refusing uses up the gift just as unlocking does, so the same skin is not proposed again
    // from this field.
    if (VorlinSave* s = GameController::GameSave()) s->nextProgressionGift.reset();
    SaveNow();
    GoToStartScreenFromEnd();
}

void UIController::OnOpenEgg() {
    // The callback starts the form over as a win. InitEndScreen asks again whether an egg is
    // found, and the reveal plays once that answer is no.
    codeHooks.OpenCodePopup([this] { InitEndScreen(true, false, false); });
    SetShown(r_.openEgg, false);
}

void UIController::MoreGameClick() {
    if (r_.MoreGameBtn) UIUtility::OnButtonClicked(&r_.MoreGameBtn->transform());
    Kx::PayManager::Instance().OpenMoreGame();
}

// ---------------------------------------------------------------- exits

void UIController::GoToStartScreenFromEnd() {
    // A route set by one of the two offers survives this exit; others, such as CollectForNewSkin,
    // are overwritten.
    if (LastRoute != "NewSkinOffer" && LastRoute != "BonusLevelOffer") LastRoute = "StartScreen";
    // Each exit clears this flag, which allows a revive offer in the next run.
    _reviveShown = false;
    // Drops steps that are still waiting, so a late prompt or panel does not appear over the next
    // screen.
    Tweens::KillById(kEndScreenTweens);
    if (GameController::Instance) GameController::Instance->OnEndScreenClicked(ScreenType::StartScreen);
}

void UIController::GoToChestScreenFromEnd() {
    LastRoute = "ChestRoom";
    _reviveShown = false;
    Tweens::KillById(kEndScreenTweens);
    if (GameController::Instance) GameController::Instance->OnEndScreenClicked(ScreenType::ChestRoom);
}

void UIController::GoToStartScreenFromEndWithAD() {
    // Overwrites the route whatever it was, unlike GoToStartScreenFromEnd.
    LastRoute = "StartScreen";
    _reviveShown = false;
    Tweens::KillById(kEndScreenTweens);
    if (KxManager::Instance) {
        // The native ad is taken down and the other one requested before the controller switches
        // screens.
        KxManager::Instance->HideNativeAd();
        KxManager::Instance->ShowAD("game_win");
    }
    if (GameController::Instance) GameController::Instance->OnEndScreenClicked(ScreenType::StartScreen);
}

// ---------------------------------------------------------------- revive

bool UIController::ShouldShowReviveButton() {
    // The flag is set when the countdown starts and not when a revive is accepted, so a refused or
    // expired offer also counts as the one for this run.
    if (_reviveShown) {
        Log::Info("Don't show revive, cause : Already used this run");
        return false;
    }
    const bool available = VideoAvailable("level_fail_kvrn");
    if (!available) Log::Info("Don't show revive, cause : No RV available");
    return available;
}

void UIController::StartReviveCountdown() {
    // Stays set through a revive, so a second crash in the same run gets no further offer; the
    // exits clear it.
    _reviveShown = true;
    ReviveTextValue = UiText::Get("ReviveQuestion");
    if (r_.ReviveText) {
        r_.ReviveText->gameObject().SetActive(true);
        r_.ReviveText->transform().SetLocalScale(glm::vec3(1.0f));
        UiText::SetRich(*r_.ReviveText, ReviveTextValue, kReviveTextSize);
    }
    SetShown(r_.ReviveWidget, true);
    if (r_.ReviveFillCircle) r_.ReviveFillCircle->SetFillAmount(1.0f);
    // Kept in its own handle, without the shared id, so the other methods can pause, complete or
    // kill the countdown alone. It runs in unscaled time, so slow motion does not stretch the
    // seven seconds.
    _reviveTween =
        Tweens::Value(
            7.0f, 0.001f, 7.0f,
            [this](float v) {
                if (r_.ReviveFillCircle) r_.ReviveFillCircle->SetFillAmount(v / 7.0f);
                // The refusal appears late on purpose of this test, once v is below 3.5. With the
                // OutSine ease the value falls fastest at the start and gets there after about 2.3
                // s, not 3.5 s. The activeSelf check lets the block run once, although the lambda
                // is called at each step.
                if (v < 3.5f && r_.NoThanksObject && !r_.NoThanksObject->gameObject().activeSelf()) {
                    r_.NoThanksObject->gameObject().SetActive(true);
                    if (Text* label = r_.NoThanksObject->LabelText) {
                        label->color = label->color.WithAlpha(0.0f);
                        Tweens::Fade([label] { return label->color.ToVec4(); },
                                     [label](glm::vec4 c) { label->color = Color(c); }, 0.8f, 0.2f)
                            .SetUpdate(true)
                            .SetLink(label->gameObject());
                    }
                }
            })
            .SetEase(Ease::OutSine)
            .SetUpdate(true)
            .SetLink(*this)
            .OnComplete([this] { OnReviveCountdownComplete(); });
}

// Reached both when the seven seconds run out and when OnNoThanksButtonClicked completes the tween
// early, so a refusal and a timeout end the same way.
void UIController::OnReviveCountdownComplete() {
    SetShown(r_.ReviveWidget, false);
    SetShown(r_.ReviveText, false);
    SetShown(r_.NoThanksObject, false);
    Tweens::DelayedCall(1.0f, [this] { TapToContinueStep(); }).SetLink(*this).SetId(kEndScreenTweens);
}

void UIController::TapToContinueStep() {
    SetShown(r_.TapToPlay, true);
    // On the failed form the title got its text in InitEndScreen but was left hidden so as not to
    // compete with the revive question; it appears here. The check avoids a second pop if it is
    // already visible.
    if (r_.ResultTitle && !r_.ResultTitle->gameObject().activeSelf()) PopIn(&r_.ResultTitle->gameObject());
    if (KxManager::Instance) {
        if (r_.NativeAdRect) KxManager::Instance->load_msg = ScreenRectOf(*r_.NativeAdRect);
        KxManager::Instance->ShowNativeAd();
    }
    ShowMoreGameForChannel();
}

void UIController::OnReviveButtonClicked() {
    if (!_reviveTween.IsActive()) return;  // already answered: counting, or refused
    // Paused and not killed: the offer must not expire while the video plays, and it may have to
    // go on afterwards.
    _reviveTween.Pause();
    TrackingManager::LogAppEvent("ReviveProposal", std::nullopt, {{"Accepted", true}});
    if (!AdsManager::Instance) return;
    // Must be reset before ShowRewarded, since the callback may run inside that call; a reset
    // afterwards would wipe out the answer.
    reviveAnswered_ = false;
    AdsManager::Instance->ShowRewarded(
        "level_fail_kvrn",
        [this](bool success) {
            reviveAnswered_ = true;
            Log::Info("RV callback = {}", success ? "True" : "False");
            if (success) {
                // Kill ends the countdown without its completion step, which would otherwise bring
                // up the tap prompt over the revived run.
                _reviveTween.Kill();
                // A wired hook takes over the whole revive; the sound and the count below belong
                // to the built-in one.
                if (reviveHooks.Revive.Filled()) {
                    reviveHooks.Revive();
                } else {
                    services.PlaySound("RestartTimer", 0.5f, 1.0f);
                    StartReviveSequence();
                }
            } else {
                OnNoThanksButtonClicked(true);
            }
        },
        this);
    // The answer may come later (a video plays); it may also never come when no video could be
    // shown, and then the countdown goes on so the player can still refuse or wait it out.
    const bool pending = KxManager::Instance && KxManager::Instance->RewardedPending();
    // Resumes only if there is neither an answer nor a video still pending. An answer that came
    // inside the call has already killed or completed the tween.
    if (!reviveAnswered_ && !pending) _reviveTween.Play();
}

void UIController::OnNoThanksButtonClicked(bool fromRevive) {
    // After a failed video this follows the Accepted = true sent on the press, so one offer can
    // log both values.
    if (fromRevive) TrackingManager::LogAppEvent("ReviveProposal", std::nullopt, {{"Accepted", false}});
    // Completing runs the countdown's own end step, OnReviveCountdownComplete, at once. Without an
    // active countdown the call changes nothing.
    if (_reviveTween.IsActive()) _reviveTween.Complete();
}

// Runs the blink and the count side by side and gives control back through
// OnStartScreenClicked(true) when the count ends. The id is killed as well, so no waiting step of
// the failed form shows up during the count.
void UIController::StartReviveSequence() {
    SetShown(r_.ReviveWidget, false);
    SetShown(r_.NoThanksObject, false);
    _reviveTween.Kill();
    Tweens::KillById(kEndScreenTweens);
    // Blink the rider: 8 toggles, 0.25 s apart, then shown.
    riderBlink_.Kill();
    GameController* gc = GameController::Instance;
    // Held as a Ref, so a rider destroyed during the blink reads as null in the callbacks.
    Ref<GameObject> rider = gc ? gc->playerReference : Ref<GameObject>();
    riderBlink_ = Tweens::DelayedCall(0.25f, [] {})
                      .SetLoops(8)
                      .SetLink(*this)
                      .OnStepComplete([rider] {
                          if (GameObject* g = rider.Get()) g->SetActive(!g->activeSelf());
                      })
                      .OnComplete([rider] {
                          // Eight toggles end on the state they began with; this makes the rider
                          // visible even if it was hidden at the start.
                          if (GameObject* g = rider.Get()) g->SetActive(true);
                      });
    Text* text = r_.ReviveText;
    if (text) {
        text->gameObject().SetActive(true);
        text->transform().SetLocalScale(glm::vec3(1.0f));
    }
    // Remembers the number on display, so the text is rebuilt on a change and not at each step. It
    // is shared because the callback outlives this method, and -1 makes the first step count as a
    // change.
    auto shown = std::make_shared<int>(-1);
    // Starting at 3.99 shows 3 at once; 4.0 would flash a 4. The value falls evenly, so the word
    // changes after about 0.74, 1.50 and 2.25 s, and Go holds for the rest of the three seconds.
    Tweens::Value(3.99f, 0.0f, 3.0f,
                  [this, text, shown](float v) {
                      const int n = std::max(0, int(std::floor(v)));
                      if (n == *shown) return;
                      *shown = n;
                      // The tags are percentages of kReviveTextSize: 220 gives 198 for a number
                      // and 200 gives 180 for Go.
                      ReviveTextValue = n > 0 ? "<size=220>" + std::to_string(n) + "</size>"
                                              : "<size=200>" + UiText::Get("Go") + "</size>";
                      if (!text) return;
                      UiText::SetRich(*text, ReviveTextValue, kReviveTextSize);
                      // Ends the shrink of the number before, so each new one starts again from
                      // 1.25.
                      Tweens::Kill(&text->transform());
                      text->transform().SetLocalScale(glm::vec3(1.25f));
                      Tweens::Scale(text->transform(), 1.0f, 0.3f).SetEase(Ease::OutQuad).SetUpdate(true);
                  })
        .SetEase(Ease::Linear)
        .SetUpdate(true)
        .SetLink(*this)
        .OnComplete([this, text] {
            OnStartScreenClicked(true);
            if (text) {
                GameObject* o = &text->gameObject();
                // Go stays half a second into the run. The link to the text's own object keeps the
                // raw pointer from being used after it is destroyed.
                Tweens::DelayedCall(0.5f, [o] { o->SetActive(false); }).SetLink(*o);
            }
        });
}

}  // namespace vorlin
