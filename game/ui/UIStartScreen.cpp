// The start screen: each time it is asked for, a chain of one-off interruptions (a new world
// reached, a found easter egg, the daily rewards, the daily missions) runs first; the menu (the
// buttons sliding in with their marks, the upgrade buttons, the tap to play) comes last.
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameController.h"
#include "game/ui/CustomButton.h"
#include "game/ui/IncrementalButton.h"
#include "game/ui/StartMenu.h"
#include "game/ui/UIController.h"
#include "game/ui/UIUtility.h"
#include "game/ui/UiHooks.h"

namespace vorlin {

namespace {
constexpr const char* kStartScreenTweens = "StartScreen";
}  // namespace

// Each call resets the screen, works out what is due and shows one step, in the order popup wait,
// new world, egg, rewards, missions, menu. An interruption returns early, so the chain moves on
// only when this method is called again; OnNewWorldUnlockClicked does that for the new world.
void UIController::InitStartScreen(bool /*showIS*/, bool fromGameplay) {
    InMenu = false;
    GameController* gc = GameController::Instance;
    VorlinSave* save = gc ? gc->GameSave() : nullptr;
    const int level = save ? save->LevelIdx : 0;
    RefreshIncrementalButtons();
    mapHooks.WorldMapClose();
    // Everything is hidden up front because each step below turns on only its own parts and may
    // return at once.
    for (GameObject* o :
         {r_.StartScreen, r_.TutoScreen, r_.TapToPlayText, r_.NewWorldScreen, r_.StartCoinRoot, r_.KeyRoot})
        if (o) o->SetActive(false);
    if (r_.SettingsButton) r_.SettingsButton->gameObject().SetActive(false);
    if (r_.Menu)
        for (const StartMenu::Entry& e : r_.Menu->Entries()) e.button->gameObject().SetActive(false);

    const bool popupOpen = IsPopupOpened();
    const int worldSize = gc ? gc->MiniWorldSize : 0;
    // With a world size of 5, level 10 is due because 10 % 5 is 0, unless 10 is already stored as
    // the last unlocked level. The size test keeps the modulo from dividing by zero, and level 0
    // is excluded because it would divide evenly.
    const bool newWorld =
        save && worldSize > 0 && level > 0 && level % worldSize == 0 && level != save->LastLevelWorldUnlocked;
    // An interruption whose popup is not in the game is never due: the chain goes on to the menu.
    const bool missionsCandidate =
        startHooks.ShowDailyMissions.Filled() && !startHooks.DailyMissionsShown() &&
        (startHooks.DailyMissionsHasReward() || ShowDailyMissionsForFirstTimeToday) &&
        !DailyMissionPopUpShown && level > 1;
    const bool rewardClaimable = startHooks.ShowDailyRewards.Filled() && startHooks.DailyRewardsHasReward();
    const bool rewardsCandidate =
        rewardClaimable && !startHooks.DailyRewardsShown() && !DailyRewardPopUpShown && level > 3;
    bool rewardsDue = rewardsCandidate && fromGameplay;
    const DateTime now = DateTime::Now();
    // The first start-screen display of a day shows a claimable reward, at app start too.
    if (save && rewardClaimable && !popupOpen && save->FirstTimeDailyRewardsShownToday.Day() < now.Day()) {
        // This path does not need fromGameplay, the level limit or the shown flags that
        // rewardsCandidate asks for. An open popup rules it out, so the day's first display is not
        // used up while the chain can only wait.
        rewardsDue = true;
        save->FirstTimeDailyRewardsShownToday = now;
        gc->SaveGame();
    }
    const bool missionsDue = missionsCandidate && fromGameplay &&
                             now.SecondsSince(LastDailyMissionPopupSeen) >= double(DailyMissionShowCoolDown);
    const bool eggPending = startHooks.OpenEggView.Filled() && startHooks.EggPending();

    // Waiting comes before every other step, so nothing has been marked as shown when the chain is
    // run again.
    if (popupOpen) {
        startStep_ = "WaitingForPopup";
        RunStartScreenWhenPopupsClosed();
        return;
    }
    // A level entered as a bonus level does not announce a new world. A true newWorld also implies
    // a save, and with it a controller, so both are used below without a test.
    if (fromGameplay && newWorld && !levelWasBonus_) {
        startStep_ = "NewWorld";
        mapHooks.WorldMapShow(false);
        if (r_.NewWorldScreen) r_.NewWorldScreen->SetActive(true);
        services.PlaySound("WorldUnlocked", 0.5f, 1.0f);
        // Stored before returning, so the next pass for the same level finds newWorld false and
        // goes on to the later steps.
        save->LastLevelWorldUnlocked = level;
        gc->SaveGame();
        return;
    }
    // The bonus mark counts for one pass only; it is cleared once the new-world step has been
    // passed.
    levelWasBonus_ = false;
    SetKeyRootPos(-195.0f);
    RefreshKeyDisplay();
    if (r_.KeyRoot) r_.KeyRoot->SetActive(true);
    if (r_.StartCoinRoot) r_.StartCoinRoot->SetActive(true);
    if (fromGameplay && eggPending) {
        startStep_ = "Egg";
        startHooks.OpenEggView();
        return;
    }
    if (rewardsDue) {
        startStep_ = "DailyRewards";
        startHooks.ShowDailyRewards();
        return;
    }
    if (missionsDue) {
        startStep_ = "DailyMissions";
        startHooks.ShowDailyMissions();
        // From here on the missions are due only when they hold a reward.
        ShowDailyMissionsForFirstTimeToday = false;
        return;
    }

    startStep_ = "Menu";
    // Reaching the menu ends the chain, so both marks are cleared and a later pass may offer these
    // popups again.
    DailyMissionPopUpShown = false;
    DailyRewardPopUpShown = false;
    if (r_.StartScreen) r_.StartScreen->SetActive(true);
    mapHooks.WorldMapShow(false);
    PopStartButtons(r_.Menu ? r_.Menu->layout.popSeconds : 0.2f);
    if (r_.SettingsButton) r_.SettingsButton->gameObject().SetActive(r_.SettingsPopup != nullptr);
    // Asked afresh instead of reusing popupOpen, because the calls made since then could have
    // opened something.
    if (!IsPopupOpened()) {
        if (r_.TutoScreen) r_.TutoScreen->SetActive(true);
        if (r_.TapToPlayText) r_.TapToPlayText->SetActive(true);
    }
}

void UIController::RunStartScreenWhenPopupsClosed() {
    // Only notes that the start screen is wanted; nothing is shown from here.
    startScreenWaiting_ = true;
}

void UIController::OnNewWorldUnlockClicked() {
    // The screen is hidden below before the delay starts, so a second tap during those 0.4 seconds
    // ends here and cannot queue another pass.
    if (!r_.NewWorldScreen || !r_.NewWorldScreen->activeSelf()) return;
    if (r_.NewWorldButton) UIUtility::OnButtonClicked(&r_.NewWorldButton->transform());
    r_.NewWorldScreen->SetActive(false);
    // Passing true for fromGameplay lets the egg, rewards and missions still have their turn after
    // the new world. The link ties the call to this controller, which the lambda captures.
    Tweens::DelayedCall(0.4f, [this] { InitStartScreen(false, true); })
        .SetLink(*this)
        .SetId(kStartScreenTweens);
}

void UIController::RefreshIncrementalButtons() {
    const GameController* gc = GameController::Instance;
    const bool use = gc && gc->UseIncrementals();
    if (r_.IncrementalsRoot) r_.IncrementalsRoot->SetActive(use);
    // With the upgrades unused, their hidden buttons are not refreshed.
    if (!use) return;
    for (IncrementalButton* b : r_.IncrementalButtons) b->Refresh();
}

void UIController::PopStartButtons(float duration) {
    if (r_.Menu) r_.Menu->Pop(duration);
}

void UIController::CollapseStartButtons(float duration) {
    if (r_.Menu) r_.Menu->Collapse(duration);
}

// A menu button opens something over the start screen: the upgrades dip out of the way, the
// buttons slide out, the tap to play hides.
void UIController::EnterMenu(float drop, float dropSeconds, bool setsInMenu) {
    // While this is set, OnStartScreenClicked ignores taps; InitStartScreen clears it.
    if (setsInMenu) InMenu = true;
    if (r_.IncrementalsRoot && drop > 0.0f && r_.IncrementalsRoot->activeSelf()) {
        RectTransform& rt = RectTransform::Of(*r_.IncrementalsRoot);
        // Ending an earlier drop runs its OnKill, which puts the root back home. If the position
        // were read before that, a half-dropped spot would become the new home and the upgrades
        // would sink lower each time.
        incrementalsDrop_.Kill(true);
        const glm::vec2 home = rt.anchoredPosition();
        GameObject* root = r_.IncrementalsRoot;
        // The root slides down by drop: from a home y of 100, a drop of 300 ends at -200. Only y
        // is written, so x keeps its current value.
        incrementalsDrop_ =
            Tweens::Value(home.y, home.y - drop, dropSeconds,
                          [&rt](float y) { rt.SetAnchoredPosition(glm::vec2(rt.anchoredPosition().x, y)); })
                .SetUpdate(true)
                .SetLink(*root)
                .OnKill([&rt, home, root] {
                    // The root goes back home as it is hidden, so it stands in the right place
                    // when RefreshIncrementalButtons shows it again.
                    rt.SetAnchoredPosition(home);
                    root->SetActive(false);
                });
    }
    CollapseStartButtons(r_.Menu ? r_.Menu->layout.collapseSeconds : 0.15f);
    if (r_.TapToPlayText) r_.TapToPlayText->SetActive(false);
    if (r_.TutoScreen) r_.TutoScreen->SetActive(false);
}

void UIController::OnStartScreenClicked(bool revived) {
    if (InMenu) return;
    GameController* gc = GameController::Instance;
    if (!gc) return;
    if (gc->IsLevelPlaying) return;  // a second tap while the level already runs
    // A revive continues the same run, so an offer already made stays made.
    if (!revived) ShowSuperPower = false;
    // Recorded before the level starts, because InitStartScreen needs it afterwards to decide on
    // the new-world step.
    levelWasBonus_ = gc->IsBonusLevel;
    ShowScreen(ScreenType::GameScreen, true, false);
    gc->StartLevel(revived);
}

}  // namespace vorlin
