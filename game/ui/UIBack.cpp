// The back key of the screen controller: the first thing shown that it can close, in order.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/core/GameController.h"
#include "game/publisher/KxManager.h"
#include "game/services/AdsManager.h"
#include "game/ui/UIController.h"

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
    if (tutorialHooks.VideoPopupShown() &&
        (tutorialHooks.HasCurrentTutoZone() || (gc && gc->GameSave() && gc->GameSave()->LevelIdx >= 3))) {
        Log::Info("Try To Close Tuto PopUp");
        HandledByBackButton = true;
        tutorialHooks.CloseVideoPopup();
        closedTuto = true;
    }
    if (gc && gc->IsLevelPlaying) {
        // In a level the shell's quit dialog pauses the game.
        if (!closedTuto && shell) shell->ShowQuit();
        return;
    }
    HandledByBackButton = true;
    if (backTargets.HandleBack()) return;
    if (_currentScreen == ScreenType::StartScreen) {
        Log::Info("Try To Close Base");
        if (IsPopupOpened() || !shell)
            IdleUI::HandleBackButton();
        else
            shell->ShowQuit();
    }
}

}  // namespace vorlin
