/*
 * Shows the daily missions with their progress, lets the player claim or skip each one, and offers
 * the gift once all three are claimed. The popup owns the shared view and each MissionTile draws
 * one mission by its index; both read the current set from DailyManager afresh instead of keeping
 * a copy. A claim changes the save first and only then the visuals, after which the tile asks the
 * popup to refresh everything. While coins are flying EarningCoins is set, and Hide refuses to
 * close until EarnCoinsFor clears it.
 */
#include "game/daily/DailyMissionPopup.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameController.h"
#include "game/daily/DailyManager.h"
#include "game/daily/DailyPopupParts.h"
#include "game/services/AdsManager.h"
#include "game/services/TrackingManager.h"
#include "game/shop/ShopManager.h"
#include "game/shop/SkinPhotoBooth.h"
#include "game/ui/CustomButton.h"
#include "game/ui/DarkBG.h"
#include "game/ui/UIController.h"
#include "game/ui/UIUtility.h"
#include "game/ui/UiHooks.h"
#include "game/ui/UiText.h"

namespace vorlin {

namespace {

// The current set, or null before the game has a save.
std::vector<DailyMissionProgression>* CurrentMissions() {
    // The pointer leads into the mission object's own set, so callers use it at once and do not
    // store it.
    DailyManager* d = DailyManager::Instance;
    VorlinSave* s = d ? d->Save() : nullptr;
    if (!s || !d->missions) return nullptr;
    return &d->missions->Get(*s, d->Now());
}

// Returns null for no gift, no shop or a name that the shop does not know; the callers then take
// the coin path.
SkinObject* GiftSkin(const std::optional<std::string>& name) {
    ShopManager* shop = ShopManager::Instance;
    if (!shop || !name) return nullptr;
    if (SkinObject* s = shop->CharacterSkinNamed(*name)) return s;
    return shop->RampSkinNamed(*name);
}

// The check appears at one and a half times its size and shrinks to normal in 0.3 seconds. The
// tween is handed back so that the tile can hold on to it.
void PopCheck(GameObject* check, Tween& tween) {
    if (!check) return;
    check->SetActive(true);
    check->transform().SetLocalScale(glm::vec3(1.5f));
    tween = Tweens::Scale(check->transform(), 1.0f, 0.3f).SetUpdate(true).SetLink(*check);
}

}  // namespace

// ---------------------------------------------------------------- one mission

void MissionTile::Wire() {
    // Both buttons lead to the same handler; the flag tells the rules whether the mission was
    // completed or skipped.
    if (ClaimButton) ClaimButton->OnButtonClicked.Subscribe(*this, [this] { OnClaimButtonClicked(false); });
    if (SkipButton) {
        // The skip button reports twice: the trigger of the ad gives only the press feedback, and
        // the claim waits for OnButtonClicked.
        SkipButton->OnAdTriggered.Subscribe(
            *this, [this] { UIUtility::OnButtonClicked(&SkipButton->transform(), true); });
        SkipButton->OnButtonClicked.Subscribe(*this, [this] { OnClaimButtonClicked(true); });
    }
}

void MissionTile::Refresh() {
    std::vector<DailyMissionProgression>* set = CurrentMissions();
    // A tile whose index lies outside the set is left as it was; a set may hold fewer missions
    // than there are tiles.
    if (!set || MissionId < 0 || MissionId >= int(set->size())) return;
    const DailyMissionProgression& p = (*set)[size_t(MissionId)];
    // The floor of 1 protects the division below from an objective of 0. The text uses the real
    // objective and caps the progress: 3 of 5 fills 0.6 and reads "3/5", while a progress of 7
    // still reads "5/5".
    const int objective = std::max(1, p.Mission.Objective);
    if (ProgressionImage) ProgressionImage->SetFillAmount(float(p.progress) / float(objective));
    if (ProgressionText)
        ProgressionText->SetText(
            fmt::format("{}/{}", std::min(p.progress, p.Mission.Objective), p.Mission.Objective));
    // A mission is claimed, claimable or unfinished, and at most one button shows. An unfinished
    // mission offers the skip only while a rewarded ad is available, so without one it has no
    // button.
    const bool claimable = p.Complete() && !p.claimed;
    const bool video = !p.claimed && !claimable && AdsManager::Instance &&
                       AdsManager::Instance->IsRewardedAdAvailable(DailyMissionPopup::kSkipPlacement);
    if (ClaimButton) ClaimButton->gameObject().SetActive(claimable);
    if (SkipButton) SkipButton->gameObject().SetActive(video);
    if (ClaimedBG) ClaimedBG->SetActive(p.claimed);
    if (CheckPicto) CheckPicto->SetActive(p.claimed);
    if (ProgressionBarRoot) ProgressionBarRoot->SetActive(!p.claimed);
    if (MissionText) MissionText->SetText(UiText::Get(MissionCaption(p.Mission.Goal)));
    if (CoinAmountText) CoinAmountText->SetText("+" + std::to_string(p.Mission.CoinReward));
}

// This also redraws the tile, so it is more than a query. The set is fetched again afterwards for
// the answer.
bool MissionTile::IsReadyToClaim() {
    Refresh();
    std::vector<DailyMissionProgression>* set = CurrentMissions();
    if (!set || MissionId < 0 || MissionId >= int(set->size())) return false;
    const DailyMissionProgression& p = (*set)[size_t(MissionId)];
    return p.Complete() && !p.claimed;
}

void MissionTile::OnClaimButtonClicked(bool skipped) {
    DailyManager* d = DailyManager::Instance;
    VorlinSave* s = d ? d->Save() : nullptr;
    if (!s || !d->missions) return;
    // The claim pays the coins and is saved with them; the shower below is how it looks.
    if (!d->missions->Claim(*s, d->Now(), MissionId, skipped)) return;
    if (ClaimButton) UIUtility::OnButtonClicked(&ClaimButton->transform(), false);
    if (SkipButton) SkipButton->gameObject().SetActive(false);
    if (ClaimButton) ClaimButton->gameObject().SetActive(false);
    if (ProgressionBarRoot) ProgressionBarRoot->SetActive(false);
    if (ClaimedBG) ClaimedBG->SetActive(true);
    PopCheck(CheckPicto, check_);
    if (Popup) {
        // Redraws the other tiles and the count toward the gift. Passing true leaves the skin in
        // the photo booth as it is, since a claimed mission does not change it.
        Popup->RefreshProgression(true);
        if (CoinRoot && UIController::Instance) UIController::Instance->CoinShower(*CoinRoot);
        Popup->EarnCoinsFor(1.0f);
    }
}

// ---------------------------------------------------------------- the popup

void DailyMissionPopup::Wire() {
    Instance = this;
    for (MissionTile* t : Missions)
        if (t) {
            // Set before the tile can be clicked, because the tile reaches the refresh and the
            // coin shower through this pointer.
            t->Popup = this;
            t->Wire();
        }
    if (CrossButton) CrossButton->OnButtonClicked.Subscribe(*this, [this] { Hide(); });
    if (ClaimGiftButton) {
        ClaimGiftButton->OnAdTriggered.Subscribe(
            *this, [this] { UIUtility::OnButtonClicked(&ClaimGiftButton->transform(), true); });
        ClaimGiftButton->OnButtonClicked.Subscribe(*this, [this] { OnClaimSkinButtonClicked(); });
    }
}

void DailyMissionPopup::OnDestroy() {
    PopUp::OnDestroy();
    if (Instance == this) Instance = nullptr;
}

bool DailyMissionPopup::Shown() const {
    return gameObject().activeInHierarchy();
}

void DailyMissionPopup::Show() {
    if (UIController* ui = UIController::Instance) {
        ui->DailyMissionPopUpShown = true;
        ui->LastDailyMissionPopupSeen = DateTime::Now();  // the chain's cool-down
    }
    UIUtility::OnPopupShow();
    // Asked before the activation below: a popup that is already open must not subscribe to the
    // dark background a second time.
    if (!Shown() && DarkBG::Instance) DarkBG::Instance->Subscribe(transform());
    gameObject().SetActive(true);
    transform().SetAsLastSibling();
    GameObject& root = Root ? *Root : gameObject();
    root.transform().SetLocalScale(glm::vec3(0.8f));
    Tweens::Scale(root.transform(), 1.0f, 0.2f).SetUpdate(true).SetLink(root);
    _updateTimer = true;
    // The seconds left are never negative, so -1 matches no real value and the next Update writes
    // the text.
    shownSeconds_ = -1;
    std::vector<DailyMissionProgression>* set = CurrentMissions();
    // The popup is already active here, which lets Hide run its full course and undo the
    // background subscription made above.
    if (!set || set->empty()) {
        Hide();
        return;
    }
    HideStartScreenUnder();
    PopInTitleAndCross(TitleText, CrossButton ? &CrossButton->gameObject() : nullptr, *this, title_, cross_);
    RefreshProgression(false);
}

void DailyMissionPopup::Update() {
    DailyManager* d = DailyManager::Instance;
    VorlinSave* s = d ? d->Save() : nullptr;
    if (!_updateTimer || !NextMissionTimer || !s || !d->missions) return;
    const DateTime now = d->Now();
    const DateTime end = d->missions->PeriodEnd(*s);
    // Once the period is over the last text stays; the countdown goes on when the set has a later
    // end.
    if (now >= end) return;
    // Whole seconds, rounded down: 90.7 seconds left shows as 90.
    const long long left = (end.UtcTicks() - now.UtcTicks()) / DateTime::TicksPerSecond;
    if (left == shownSeconds_) return;  // the text changes once a second
    shownSeconds_ = left;
    NextMissionTimer->SetText(UiText::Format("NewMissionsIn", HoursMinutesSeconds(left)));
}

void DailyMissionPopup::Hide() {
    _updateTimer = false;
    // Closing is refused while the coins are in flight, and a popup that is not shown has nothing
    // to undo.
    if (EarningCoins || !Shown()) return;
    // The entrance animations may still be running when the player closes the popup early.
    title_.Kill();
    cross_.Kill();
    if (CrossButton) UIUtility::OnButtonClicked(&CrossButton->transform(), true);
    if (DarkBG::Instance) DarkBG::Instance->Unsubscribe(transform());
    gameObject().SetActive(false);
    if (SkinPhotoBooth* booth = SkinPhotoBooth::Instance) booth->Close3DSkin();
    // Brings back the start screen that Show had hidden under the popup.
    if (UIController* ui = UIController::Instance) ui->ShowScreen(ScreenType::StartScreen, false, false);
}

// Redraws the gift, the tiles and the progress toward the gift. The result is true only when all
// three missions are claimed and the gift still waits. With dontRefreshSkin the gift's skin is not
// put into the photo booth again.
bool DailyMissionPopup::RefreshProgression(bool dontRefreshSkin) {
    DailyManager* d = DailyManager::Instance;
    VorlinSave* s = d ? d->Save() : nullptr;
    if (!s || !d->missions) return false;
    const DateTime now = d->Now();
    // The returned set is not needed here; the call comes first so that the gift read next belongs
    // to the set for this instant.
    d->missions->Get(*s, now);
    const std::optional<std::string> gift = s->dailyMissionsGift;
    SkinObject* skin = GiftSkin(gift);
    // The skin and the coin layout exclude each other. A gift whose name resolves to no skin
    // therefore shows coins and closes the photo booth.
    if (skin) {
        ShowRarity(skin->Rarity, RarityBox, RarityText, GiftOutline);
        if (GiftBGPicto) GiftBGPicto->gameObject().SetActive(true);
        if (RarityBox) RarityBox->gameObject().SetActive(true);
        if (CoinLayout) CoinLayout->SetActive(false);
        if (!dontRefreshSkin) ShowInBooth(*skin, GiftBGPicto, GiftPicture);
    } else {
        if (GiftBGPicto) GiftBGPicto->gameObject().SetActive(false);
        if (RarityBox) RarityBox->gameObject().SetActive(false);
        if (SkinPhotoBooth* booth = SkinPhotoBooth::Instance) booth->Close3DSkin();
        if (CoinLayout) CoinLayout->SetActive(true);
    }
    for (MissionTile* t : Missions)
        if (t) t->Refresh();
    const int claimed = d->missions->ClaimedCount(*s, now);
    const bool giftUnlocked = gift && d->missions->services.IsSkinUnlocked(*gift);
    if (GiftPanelRoot) GiftPanelRoot->SetActive(gift.has_value());
    auto set = [](GameObject* o, bool on) {
        if (o) o->SetActive(on);
    };
    // The view stays open while missions remain or a gift is still locked. With 2 claimed the bar
    // stands at two thirds and reads "2/3". With 3 claimed and a locked gift the claim button
    // replaces the bar. With 3 claimed and no gift, or with the gift unlocked, the finished state
    // below applies.
    if (!giftUnlocked && (claimed < 3 || gift)) {
        set(ClaimedBG, false);
        const bool all = claimed == 3;
        set(ExplanationText, !all);
        set(ProgressionBarRoot, !all);
        if (ClaimGiftButton) ClaimGiftButton->gameObject().SetActive(all);
        if (ProgresionImage) ProgresionImage->SetFillAmount(float(claimed) / 3.0f);
        if (ProgressionText) ProgressionText->SetText(std::to_string(claimed) + "/3");
        return all;
    }
    set(ClaimedBG, true);
    set(ExplanationText, false);
    set(ProgressionBarRoot, false);
    if (ClaimGiftButton) ClaimGiftButton->gameObject().SetActive(false);
    return false;
}

// Touches no widgets, so the menu's marks can poll it while the popup is closed. A single
// claimable mission is enough; otherwise the gift decides.
bool DailyMissionPopup::IsRewardToClaim() {
    DailyManager* d = DailyManager::Instance;
    VorlinSave* s = d ? d->Save() : nullptr;
    if (!s || !d->missions) return false;
    const DateTime now = d->Now();
    for (const DailyMissionProgression& p : d->missions->Get(*s, now))
        if (p.Complete() && !p.claimed) return true;
    return d->missions->GiftClaimable(*s, now);
}

void DailyMissionPopup::OnClaimSkinButtonClicked() {
    DailyManager* d = DailyManager::Instance;
    VorlinSave* s = d ? d->Save() : nullptr;
    if (!s || !d->missions) return;
    // Looked up before the claim, so the events and the choice between coins and skin describe the
    // gift as it stood when the player clicked.
    SkinObject* skin = GiftSkin(s->dailyMissionsGift);
    // Checked ahead of the claim itself so that no unlock event is logged for a gift that cannot
    // be claimed.
    if (!d->missions->GiftClaimable(*s, d->Now())) return;
    if (skin) {
        std::string id = skin->Name;
        // The event carries the name without spaces: "Red Hat" is sent as "RedHat".
        std::erase(id, ' ');
        TrackingManager::LogAppEvent(skin->Kind == SkinKind::Ramp ? "RVUnlockRamp" : "RVUnlockSkin",
                                     std::nullopt, {{"id", id}});
        // Sent in addition to the event for the kind of skin, so unlocks can be counted together
        // or by kind.
        TrackingManager::LogAppEvent("RVUnlock", std::nullopt, {{"id", id}});
    }
    const bool coins = !skin;
    if (!d->missions->ClaimGift(*s, d->Now())) return;
    if (coins) {
        if (CoinLayout && UIController::Instance)
            UIController::Instance->CoinShower(RectTransform::Of(*CoinLayout));
        EarnCoinsFor(1.0f);
    }
    RefreshProgression(true);
}

void DailyMissionPopup::EarnCoinsFor(float seconds) {
    EarningCoins = true;
    // A running timer is dropped so that it cannot end the new wait early: a second call 0.6
    // seconds after a first one of 1 second keeps the popup locked until 1.6 seconds.
    earning_.Kill();
    // The link ties the delayed call to the popup's object, since the callback uses this.
    earning_ = Tweens::DelayedCall(seconds, [this] {
                   EarningCoins = false;
                   if (UIController::Instance) UIController::Instance->ClearFlyingCoins();
               }).SetLink(gameObject());
}

}  // namespace vorlin
