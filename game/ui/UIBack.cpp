// The back key of the screen controller: the first thing shown that it can close, in order.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/core/GameController.h"
#include "game/publisher/CDKManager.h"
#include "game/publisher/KxManager.h"
#include "game/services/AdsManager.h"
#include "game/ui/CollectButton.h"
#include "game/ui/DarkBG.h"
#include "game/ui/RewardPopups.h"
#include "game/ui/UIController.h"
#include "game/ui/UiHooks.h"

namespace vorlin {

void UIController::HandleAfterPopUps() {
    Time::SetTimeScale(1.0f);
    IdleUI::HandleAfterPopUps();
}

void UIController::HandleBackButton() {
    if (AdsManager::Instance && AdsManager::Instance->IsInAd()) return;
    KxManager* shell = KxManager::Instance;
    if (shell && shell->HandleBack()) return;  // its quit dialog or feedback panel closes
    // A message box over anything, in a level too, is answered before the screens underneath.
    if (CloseTopMessage()) return;
    const GameController* gc = GameController::Instance;
    bool closedTuto = false;
    if (UiHooks::TutoPopup.shown() &&
        (tutorialHooks.HasCurrentTutoZone() || (gc && gc->GameSave() && gc->GameSave()->LevelIdx >= 3))) {
        Log::Info("Try To Close Tuto PopUp");
        HandledByBackButton = true;
        UiHooks::TutoPopup.close();
        closedTuto = true;
    }
    if (gc && gc->IsLevelPlaying) {
        // In a level the shell's quit dialog pauses the game.
        if (!closedTuto && shell) shell->ShowQuit();
        return;
    }
    HandledByBackButton = true;
    auto step = [](const BackTarget& target, const char* line) {
        if (!target.shown()) return false;
        Log::Info("{}", line);
        target.close();
        return true;
    };
    if (step(UiHooks::OfflineEarningPopup, "Try To Close Offline Earning")) return;
    if (step(UiHooks::NewSkinPopup, "Try To Close New Skin")) return;
    // The code views sit under the new-skin popup their codes open.
    if (CDKManager::Instance && CDKManager::Instance->HandleBack()) return;
    if (step(UiHooks::Shop, "Try To Close Shop")) return;
    if (DarkBG::Instance && DarkBG::Instance->OnBackButtonClicked()) return;
    if (UiHooks::DailyButtons.shown()) {
        UiHooks::DailyButtons.close();
        return;
    }
    if (step(UiHooks::NewWorldScreen, "Try To Close NewWorld")) return;
    if (r_.ReviveWidget && r_.ReviveWidget->activeInHierarchy()) {
        Log::Info("Try To Close Revive");
        OnNoThanksButtonClicked(true);
        return;
    }
    if (r_.Collect && r_.Collect->gameObject().activeInHierarchy()) {
        Log::Info("Try To Close EndScreen");
        const bool refusable = r_.Collect->Type == CollectButtonType::Ad && r_.NoThanksForRVMultiplyObject &&
                               r_.NoThanksForRVMultiplyObject->gameObject().activeInHierarchy();
        if (refusable) {
            OnNoThanksButtonClickedForRVMultiply();
        } else {
            OnCollectButtonClicked();
        }
        return;
    }
    if (step(UiHooks::EndLevelSkinPopup, "Try To Close New Skin End")) return;
    if (BonusLevelPopup::Instance && BonusLevelPopup::Instance->Shown()) {
        Log::Info("Try To Close Bonus Level");
        RefuseToPlayBonusLevel();
        return;
    }
    if (UiHooks::ChestRoomShown()) {
        if (UiHooks::ChestRoomCanLeave()) {
            Log::Info("Try To Close Chestroom");
            UiHooks::ChestRoomLeave();
        } else if (GameController::GameSave() && GameController::GameSave()->KeyAmount >= 1) {
            UiHooks::ChestRoomOpenRandomBox();
        }
        return;
    }
    if (_currentScreen == ScreenType::StartScreen) {
        Log::Info("Try To Close Base");
        if (IsPopupOpened() || !shell)
            IdleUI::HandleBackButton();
        else
            shell->ShowQuit();
    }
}

}  // namespace vorlin
