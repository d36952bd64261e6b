// Pause, restart and the pre-level super-power offer of the screen controller.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "game/core/GameController.h"
#include "game/core/GameHooks.h"
#include "game/publisher/KxManager.h"
#include "game/services/AdsManager.h"
#include "game/ui/CustomButton.h"
#include "game/ui/DarkBG.h"
#include "game/ui/UIController.h"
#include "game/ui/UIUtility.h"
#include "game/ui/UiHooks.h"
#include "game/ui/UiText.h"

namespace vorlin {

// The caller owns last, one timestamp per button, and it moves only when a press is accepted, so
// rejected taps do not lengthen the wait. Unscaled time keeps the guard working while the time
// scale is zero.
bool UIController::SpamGuard(double& last) {
    const double now = Time::unscaledTime();
    if (now - last < ButtonSpamDelay) return false;
    last = now;
    return true;
}

// Shared opening for the popups here. The child named Content is the part that grows, from 0.8 to
// full size; a popup without that child is scaled as a whole.
void UIController::OpenPopupScaled(GameObject& popup) {
    popup.SetActive(true);
    if (DarkBG::Instance) DarkBG::Instance->Subscribe(popup.transform());
    Transform* found = popup.transform().Find("Content");
    Transform& content = found ? *found : popup.transform();
    // A scale tween left from an earlier opening would fight the new one over the same transform,
    // so it is ended before the start scale is set.
    Tweens::Kill(&content);
    content.SetLocalScale(glm::vec3(0.8f));
    Tweens::Scale(content, 1.0f, 0.2f).SetUpdate(true);
    UIUtility::OnPopupShow();
}

void UIController::RestartGame() {
    if (restart) return;
    // Raised before the restart is requested, so further calls while it stays set neither restart
    // again nor ask for another ad.
    restart = true;
    if (GameController::Instance) GameController::Instance->RestartGame();
    if (KxManager::Instance) KxManager::Instance->ShowAD("level_win");
}

void UIController::OnApplicationPause(bool paused) {
    // Acts only on the return to the application. The popup then opens only for a level in play on
    // the game screen, not yet paused and with the line not crossed.
    if (paused) return;
    const GameController* gc = GameController::Instance;
    if (!gc || gc->GameInPause || _currentScreen != ScreenType::GameScreen || !gc->IsLevelPlaying ||
        gc->PlayerCrossTheLine)
        return;
    if (AdsManager::Instance && AdsManager::Instance->IsInAd()) return;
    OpenPausePopup();
}

void UIController::OpenPausePopup() {
    Log::Info("Paused button clicked");
    // The pause is carried by GameInPause, not by a stopped clock: a scale of 0.05 goes back to 1,
    // while 0.5 is left alone.
    if (Time::timeScale() < 0.1f) Time::SetTimeScale(1.0f);
    ControllerHooks().SetSoundMuted(true);
    ControllerHooks().SetMusicMuted(true);
    if (r_.PausePopUp) OpenPopupScaled(*r_.PausePopUp);
    if (GameController::Instance) GameController::Instance->GameInPause = true;
}

void UIController::OnResumeGameClicked() {
    Log::Info("Resume game button clicked");
    GameController* gc = GameController::Instance;
    if (gc) {
        gc->CheckSettingsValue();
        gc->GameInPause = false;
    }
    // Only an active popup is unsubscribed from the dark background, which pairs each removal with
    // the Subscribe made in OpenPopupScaled.
    if (r_.PausePopUp && r_.PausePopUp->activeSelf()) {
        if (DarkBG::Instance) DarkBG::Instance->Unsubscribe(r_.PausePopUp->transform());
        r_.PausePopUp->SetActive(false);
    }
}

void UIController::TrySuperPowerOffer() {
    const GameController* gc = GameController::Instance;
    // Passing this check is what lets the last line use the controller without testing it again.
    if (!gc || !gc->GameSave() || !KxManager::Instance) return;
    if (!KxManager::Instance->IsADReady("shop_kvrn") || ShowSuperPower || gc->GameSave()->LevelIdx <= 0)
        return;
    if (Time::timeScale() < 0.1f) Time::SetTimeScale(1.0f);
    if (r_.SuperPowerPopup) OpenPopupScaled(*r_.SuperPowerPopup);
    // Blocks a second offer in the same run; OnStartScreenClicked lowers it again for a start that
    // is not a revive.
    ShowSuperPower = true;
    GameController::Instance->GameInPause = true;
}

void UIController::OnSuperVideoClick() {
    // The press feedback is the button's own; the video request is guarded against double taps.
    if (!SpamGuard(lastClickSp)) return;
    if (!KxManager::Instance) return;
    KxManager::Instance->ShowRewardVideo(
        "shop_kvrn",
        [this](bool success) {
            if (!success) {
                if (KxManager::Instance) KxManager::Instance->ShowFloatText(UiText::Get("WatchVideoFailed"));
                return;
            }
            // Closing comes first, so GameInPause is already false when the boost begins. After a
            // failed video the popup stays open and the game stays paused.
            OnSuperPowerClose();
            itemHooks.IntoBoost();
        },
        this);
}

void UIController::OnSuperPowerClose() {
    if (GameController::Instance) GameController::Instance->GameInPause = false;
    if (r_.SuperPowerPopup && r_.SuperPowerPopup->activeSelf()) {
        if (DarkBG::Instance) DarkBG::Instance->Unsubscribe(r_.SuperPowerPopup->transform());
        r_.SuperPowerPopup->SetActive(false);
    }
}

}  // namespace vorlin
