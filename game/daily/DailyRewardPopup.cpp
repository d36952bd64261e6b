/*
 * Shows the saved three-day cycle as tiles and turns taps into claims. The cycle is read through
 * CurrentCycle, and the rules behind it may replace a finished or broken one during any such read.
 * RefreshRewards brings the tiles up to date, and RefreshButton then derives the claim button from
 * their Claimable flags, so it has to come second. A tile tap and the claim button both go through
 * RewardTile::OnButtonClicked to ClaimReward, where the rules pay and save. Wire must run first,
 * as it sets Instance and the tiles' link back to the popup.
 */
#include "game/daily/DailyRewardPopup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameController.h"
#include "game/daily/DailyManager.h"
#include "game/daily/DailyPopupParts.h"
#include "game/shop/ShopManager.h"
#include "game/shop/SkinPhotoBooth.h"
#include "game/ui/CustomButton.h"
#include "game/ui/DarkBG.h"
#include "game/ui/UIController.h"
#include "game/ui/UIUtility.h"
#include "game/ui/UiText.h"

namespace vorlin {

namespace {

// A short-lived view: rewards points at the vector inside the save, so fetch a new Cycle for each
// operation and don't keep one. The time is read once, so all checks made with one Cycle agree on
// it.
struct Cycle {
    DailyManager* daily = nullptr;
    VorlinSave* save = nullptr;
    DateTime now;
    std::vector<DailyReward>* rewards = nullptr;
};

// The current cycle (built when missing, finished or broken), or nothing before the game has a save.
std::optional<Cycle> CurrentCycle() {
    DailyManager* d = DailyManager::Instance;
    VorlinSave* s = d ? d->Save() : nullptr;
    if (!s) return std::nullopt;
    Cycle c{d, s, d->Now(), nullptr};
    c.rewards = &d->rewards.Get(*s, c.now);
    return c;
}

// Character skins are searched before ramp skins, so a name found in both means the character
// skin. Null covers no shop, no name and an unknown name alike.
SkinObject* SkinNamed(const std::optional<std::string>& name) {
    ShopManager* shop = ShopManager::Instance;
    if (!shop || !name) return nullptr;
    if (SkinObject* s = shop->CharacterSkinNamed(*name)) return s;
    return shop->RampSkinNamed(*name);
}

void SetShown(GameObject* o, bool shown) {
    if (o) o->SetActive(shown);
}

}  // namespace

// ---------------------------------------------------------------- one day

void RewardTile::Wire() {
    if (Button) Button->OnButtonClicked.Subscribe(*this, [this] { OnButtonClicked(); });
}

void RewardTile::Update() {
    if (Claimable && Sun)
        Sun->transform().SetLocalEulerAngles(Sun->transform().LocalEulerAngles() +
                                             glm::vec3(0.0f, 0.0f, RotSpeed * Time::deltaTime()));
}

// The flag goes down before the tween is killed, so no bump can restart itself. Killing may stop a
// tween halfway, at a scale of 1.03 for example, hence the explicit return to 1.
void RewardTile::ResetClaimable() {
    Claimable = false;
    _bumping = false;
    bump_.Kill();
    if (Root) {
        Tweens::Kill(&Root->transform());
        Root->transform().SetLocalScale(glm::vec3(1.0f));
    }
}

void RewardTile::Refresh() {
    std::optional<Cycle> c = CurrentCycle();
    if (DayText) DayText->SetText(UiText::Format("DayX", std::to_string(Id + 1)));
    // Keeps the index inside the three rewards. The day's label is already set by then, so it
    // appears even before there is a save.
    if (!c || Id < 0 || Id > 2) return;
    const DailyReward& reward = (*c->rewards)[size_t(Id)];
    CoinAmount = reward.CoinReward;
    SetShown(CoinReward, CoinAmount >= 1);
    if (CoinRewardText) CoinRewardText->SetText(std::to_string(CoinAmount));
    SkinObject* skin = SkinNamed(reward.SkinGift);
    // All tiles share one photo booth. RefreshRewards visits them in order, so the skinless first
    // days close the booth and day 3 then fills it; refreshing in another order would leave it
    // empty.
    const bool showSkin = skin && Popup && Popup->Shown();
    if (showSkin) {
        ShowInBooth(*skin, RewardBG, SkinPicture);
        if (SkinText) SkinText->SetText(UiText::Get(skin->NameLocKey));
    } else if (SkinPhotoBooth* booth = SkinPhotoBooth::Instance; booth && Popup && Popup->Shown()) {
        // Only while the booth is this popup's: the start screen's look leaves another's alone.
        booth->Close3DSkin();
    }
    SetShown(SkinReward, showSkin);
    SetShown(Check, reward.Claimed);
    // Off by default on each refresh; a claimable day turns the rays on again further down.
    SetShown(Sun, false);
    if (CoinImageRoot) CoinImageRoot->gameObject().SetActive(!reward.Claimed);
    if (CoinRewardText) CoinRewardText->gameObject().SetActive(!reward.Claimed);
    if (BG) BG->color = reward.Claimed ? ClaimedColor : UnClaimedColor;
    // The rules are asked only while the tile has no offer yet, which is how an offer outlives
    // them. Clearing the flag lets a running bump finish at normal size without starting another.
    if (!Claimable && !c->daily->rewards.Claimable(*c->save, c->now, Id)) {
        _bumping = false;
        return;
    }
    // Reached when the day was claimed while this tile still held its offer.
    if (reward.Claimed) {
        ResetClaimable();
        return;
    }
    ActiveClaimableVisual();
    Claimable = true;
}

void RewardTile::ActiveClaimableVisual() {
    if (BG) BG->color = ClaimableColor;
    if (DayText) DayText->SetText(UiText::Get("Today"));
    SetShown(Sun, true);
    if (!_bumping) Bump();
}

// One round takes 0.74 s: 0.22 growing to 1.05, a pause of 0.22, then 0.3 shrinking back. The
// member is reassigned for the second half so that killing it stops whichever half is running.
void RewardTile::Bump() {
    if (!Root) return;
    _bumping = true;
    Transform& t = Root->transform();
    bump_ = Tweens::Scale(t, 1.05f, 0.22f)
                .SetEase(Ease::InQuad)
                .SetUpdate(true)
                .SetLink(*Root)
                .OnComplete([this, &t] {
                    bump_ = Tweens::Scale(t, 1.0f, 0.3f)
                                .SetDelay(0.22f)
                                .SetUpdate(true)
                                .SetLink(*Root)
                                .OnComplete([this] {
                                    if (_bumping) Bump();
                                });
                });
}

void RewardTile::OnButtonClicked() {
    if (!Claimable) return;
    // The bump ends and the scale returns to 1 before the press animation, so that one starts from
    // the tile's normal size.
    _bumping = false;
    bump_.Kill();
    if (Root) {
        Tweens::Complete(&Root->transform());
        Root->transform().SetLocalScale(glm::vec3(1.0f));
        UIUtility::OnButtonClicked(&Root->transform(), true);
    }
    std::optional<Cycle> c = CurrentCycle();
    if (!c) return;
    // Two days can be on offer together. Tapping day 2 while day 1 is unclaimed pays nothing; the
    // refresh finds the offer still standing and starts the bump stopped above.
    for (int earlier = 0; earlier < Id; ++earlier)
        if (!(*c->rewards)[size_t(earlier)].Claimed) {
            if (Popup) Popup->RefreshRewards(false);  // the bump resumes
            return;
        }
    if (!(*c->rewards)[size_t(Id)].Claimed) ClaimReward();
}

void RewardTile::ClaimReward() {
    std::optional<Cycle> c = CurrentCycle();
    // Payment, the claimed mark and saving all happen in ClaimDay. What follows is display only.
    if (!c || !c->daily->rewards.ClaimDay(*c->save, c->now, Id)) return;
    if (CoinAmount > 0 && Popup) {
        if (CoinImageRoot && UIController::Instance) UIController::Instance->CoinShower(*CoinImageRoot);
        Popup->EarnCoinsFor(1.0f);
    }
    // Must precede Refresh. After day 3 is claimed, Refresh already reads a new cycle, and an
    // offer left standing would make its unopened day 3 look claimable.
    ResetClaimable();
    Refresh();
    if (Popup) {
        Popup->RefreshButton();
        Popup->ShowCrossButton();
    }
}

// ---------------------------------------------------------------- the popup

void DailyRewardPopup::Wire() {
    Instance = this;
    for (RewardTile* t : Tiles)
        if (t) {
            t->Popup = this;
            t->Wire();
        }
    if (CrossButton) CrossButton->OnButtonClicked.Subscribe(*this, [this] { Hide(); });
    if (NextRewardButton)
        NextRewardButton->OnButtonClicked.Subscribe(*this, [this] { OnClaimRewardButtonClicked(); });
}

void DailyRewardPopup::OnDestroy() {
    PopUp::OnDestroy();
    if (Instance == this) Instance = nullptr;
}

bool DailyRewardPopup::Shown() const {
    return gameObject().activeInHierarchy();
}

void DailyRewardPopup::Show() {
    if (UIController* ui = UIController::Instance) ui->DailyRewardPopUpShown = true;
    UIUtility::OnPopupShow();
    // Has to be tested before activation, which makes Shown true. A repeated Show therefore does
    // not subscribe a second time.
    if (!Shown() && DarkBG::Instance) DarkBG::Instance->Subscribe(transform());
    gameObject().SetActive(true);
    transform().SetAsLastSibling();
    GameObject& root = Root ? *Root : gameObject();
    root.transform().SetLocalScale(glm::vec3(0.8f));
    Tweens::Scale(root.transform(), 1.0f, 0.2f).SetUpdate(true).SetLink(root);
    _updateTimer = true;
    // A running countdown is at least 1, so -1 matches none and the next Update writes the text.
    shownSeconds_ = -1;
    HideStartScreenUnder();
    std::optional<Cycle> c = CurrentCycle();
    SkinObject* skin = c ? SkinNamed((*c->rewards)[2].SkinGift) : nullptr;
    SetShown(RarityBox ? &RarityBox->gameObject() : nullptr, skin != nullptr);
    if (skin) ShowRarity(skin->Rarity, RarityBox, Raritytext, Tiles[2] ? Tiles[2]->RewardOutline : nullptr);
    Tween none;
    PopInTitleAndCross(TitleText, nullptr, *this, title_, none);
    SetShown(CrossButton ? &CrossButton->gameObject() : nullptr, false);
    // Needs the popup active, since tiles put their skin in the booth only while it is shown.
    RefreshRewards(true);
    if (!AnyClaimable()) ShowCrossButton();  // claiming shows it otherwise
    if (NextRewardButton) {
        // Without this, reopening during a drop would take a position such as 60 above home as the
        // new home, and the button would creep upwards.
        drop_.Kill();  // puts an earlier drop's button back home first
        RectTransform& rt = RectTransform::Of(NextRewardButton->gameObject());
        const glm::vec2 home = rt.anchoredPosition();
        rt.SetAnchoredPosition(home + glm::vec2(0.0f, 100.0f));
        // The offset is 100 * (1 - f): 75 above home at f = 0.25. OutBack takes f slightly past 1,
        // so the button dips below home before settling.
        drop_ = Tweens::Value(0.0f, 1.0f, 0.3f,
                              [&rt, home](float f) {
                                  rt.SetAnchoredPosition(home + glm::vec2(0.0f, 100.0f * (1.0f - f)));
                              })
                    .SetEase(Ease::OutBack)
                    .SetDelay(0.2f)
                    .SetUpdate(true)
                    .SetLink(NextRewardButton->gameObject())
                    .OnKill([&rt, home] { rt.SetAnchoredPosition(home); });
    }
}

void DailyRewardPopup::ShowCrossButton() {
    // An already visible button is left alone, so a second claim does not replay its entrance.
    if (!CrossButton || CrossButton->gameObject().activeSelf()) return;
    Tween none;
    PopInTitleAndCross(nullptr, &CrossButton->gameObject(), *this, none, cross_);
}

void DailyRewardPopup::Update() {
    std::optional<Cycle> c;
    if (!Shown() || !NextRewardTimer || !(c = CurrentCycle())) return;
    const double intervalSeconds = double(DailyRewardsIntervalHours) * 3600.0;
    const double elapsed =
        double(c->now.UtcTicks() - c->save->lastRewardObtained.UtcTicks()) / double(DateTime::TicksPerSecond);
    // Rounds up, so with 1.5 seconds left it reads 00:00:02, and zero appears only once the
    // interval is over.
    const long long remaining = (long long)std::ceil(intervalSeconds - elapsed);
    if (remaining == shownSeconds_) return;  // the texts change once a second
    shownSeconds_ = remaining;
    if (_updateTimer && elapsed < intervalSeconds) {
        const std::string text = UiText::Format("NextRewardInX", HoursMinutesSeconds(remaining));
        NextRewardTimer->SetText(text);
        if (NextRewardButtonTimer) NextRewardButtonTimer->SetText(text);
    } else {
        NextRewardTimer->SetText(
            UiText::Format("NextRewardInX", std::to_string(int(DailyRewardsIntervalHours)) + ":00:00"));
    }
    // A day that opened while the popup is up is offered at once.
    if (!AnyClaimable() && c->daily->rewards.ClaimableDay(*c->save, c->now) >= 0) RefreshRewards(true);
}

void DailyRewardPopup::Hide() {
    _updateTimer = false;
    // Refused while coins fly, and a second call on a closed popup does nothing.
    if (EarningCoins || !Shown()) return;
    title_.Kill();
    cross_.Kill();
    drop_.Kill();
    if (CrossButton) UIUtility::OnButtonClicked(&CrossButton->transform(), true);
    if (DarkBG::Instance) DarkBG::Instance->Unsubscribe(transform());
    gameObject().SetActive(false);
    if (SkinPhotoBooth* booth = SkinPhotoBooth::Instance) booth->Close3DSkin();
    if (UIController* ui = UIController::Instance) ui->ShowScreen(ScreenType::StartScreen, false, false);
}

void DailyRewardPopup::RefreshRewards(bool refreshButton) {
    std::optional<Cycle> c = CurrentCycle();
    if (!c) return;
    // A changed start date marks a new cycle. Old offers are dropped before the tiles refresh,
    // because Refresh trusts a standing offer without asking the rules.
    if (c->save->dailyRewardStart != cycleStart_) {
        cycleStart_ = c->save->dailyRewardStart;
        for (RewardTile* t : Tiles)
            if (t) t->ResetClaimable();
    }
    for (RewardTile* t : Tiles)
        if (t) t->Refresh();
    if (refreshButton) RefreshButton();
}

bool DailyRewardPopup::AnyClaimable() const {
    for (const RewardTile* t : Tiles)
        if (t && t->Claimable) return true;
    return false;
}

void DailyRewardPopup::RefreshButton() {
    const bool claimable = AnyClaimable();
    if (claimable && NextRewardButtonTimer) NextRewardButtonTimer->SetText(UiText::Get("Claim"));
    if (ClaimRewardButtonBG) ClaimRewardButtonBG->color = claimable ? ActiveButtonColor : DefaultButtonColor;
    if (NextRewardButton) NextRewardButton->gameObject().SetActive(claimable);
}

bool DailyRewardPopup::IsRewardToClaim(bool refreshRewards) {
    if (refreshRewards) RefreshRewards(false);
    if (AnyClaimable()) return true;
    // The tiles have not looked yet: the rules say.
    std::optional<Cycle> c = CurrentCycle();
    return c && c->daily->rewards.ClaimableDay(*c->save, c->now) >= 0;
}

void DailyRewardPopup::OnClaimRewardButtonClicked() {
    // The tiles may be out of date by the time of the press, so they are brought up to date before
    // one is chosen.
    RefreshRewards(false);
    if (!AnyClaimable()) return;
    if (ClaimRewardButtonRoot) {
        Tweens::Complete(ClaimRewardButtonRoot);
        UIUtility::OnButtonClicked(ClaimRewardButtonRoot, true);
    }
    // Goes through the tile's own tap handler, in day order, and stops after one: each press
    // claims at most one day.
    for (RewardTile* t : Tiles)
        if (t && t->Claimable) {
            t->OnButtonClicked();
            break;
        }
    RefreshButton();
}

void DailyRewardPopup::EarnCoinsFor(float seconds) {
    EarningCoins = true;
    // A new claim restarts the wait: claims at 0 and 0.6 s keep the popup from closing until 1.6
    // s.
    earning_.Kill();
    earning_ = Tweens::DelayedCall(seconds, [this] {
                   EarningCoins = false;
                   if (UIController::Instance) UIController::Instance->ClearFlyingCoins();
               }).SetLink(gameObject());
}

}  // namespace vorlin
