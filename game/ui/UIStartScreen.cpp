// The start screen's part that exists so far: the key and coin bars and the tap to play. The
// chain of one-off popups, the menu buttons and the incrementals are added with the start screen.
#include "engine/core/GameObject.h"
#include "game/core/GameController.h"
#include "game/ui/CustomButton.h"
#include "game/ui/UIController.h"
#include "game/ui/UiHooks.h"

namespace vorlin {

void UIController::InitStartScreen(bool /*showIS*/, bool fromGameplay) {
    InMenu = false;
    for (GameObject* o : {r_.StartScreen, r_.TutoScreen, r_.TapToPlayText, r_.StartCoinRoot, r_.KeyRoot})
        if (o) o->SetActive(false);
    UiHooks::WorldMapClose();
    if (r_.SettingsButton) r_.SettingsButton->gameObject().SetActive(false);
    const bool popupOpen = IsPopupOpened();
    if (popupOpen) {
        RunStartScreenWhenPopupsClosed();
        return;
    }
    (void)fromGameplay;
    SetKeyRootPos(-195.0f);
    RefreshKeyDisplay();
    if (r_.StartCoinRoot) r_.StartCoinRoot->SetActive(true);
    DailyMissionPopUpShown = false;
    DailyRewardPopUpShown = false;
    if (r_.StartScreen) r_.StartScreen->SetActive(true);
    UiHooks::WorldMapShow(false);
    if (r_.SettingsButton) r_.SettingsButton->gameObject().SetActive(bool(UiHooks::OpenSettings));
    if (!IsPopupOpened()) {
        if (r_.TutoScreen) r_.TutoScreen->SetActive(true);
        if (r_.TapToPlayText) r_.TapToPlayText->SetActive(true);
    }
}

void UIController::RunStartScreenWhenPopupsClosed() {
    startScreenWaiting_ = true;
}

void UIController::OnStartScreenClicked(bool revived) {
    if (InMenu) return;
    GameController* gc = GameController::Instance;
    if (!gc) return;
    if (gc->IsLevelPlaying) return;  // a second tap while the level already runs
    if (!revived) ShowSuperPower = false;
    ShowScreen(ScreenType::GameScreen, true, false);
    gc->StartLevel(revived);
}

}  // namespace vorlin
