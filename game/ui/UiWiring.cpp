/*
 * Fills the hooks through which other parts of the game reach the screens, and the services
 * through which the screens reach texts, sounds and vibration. InstallUiHooks connects the game
 * controller and the publisher shell where they exist, holding the screens weakly because those
 * callers may live longer. AddScreenBackTargets registers what the back key can close, each with a
 * way to tell whether it is showing and an action that closes it. The last two functions hold the
 * controller by plain reference.
 */
#include "game/ui/UiWiring.h"

#include "engine/core/GameObject.h"
#include "game/core/FrameLoopHooks.h"
#include "game/core/GameController.h"
#include "game/core/GameHooks.h"
#include "game/publisher/KxManager.h"
#include "game/ramps/RampHooks.h"
#include "game/services/Haptics.h"
#include "game/services/LocalizationManager.h"
#include "game/services/SimpleSoundManager.h"
#include "game/ui/CollectButton.h"
#include "game/ui/DarkBG.h"
#include "game/ui/RewardPopups.h"
#include "game/ui/UIController.h"
#include "game/ui/UiHooks.h"

namespace vorlin {

void WireScreenServices(ScreenServices& services) {
    services.Localize = [](const std::string& key) { return LocalizationManager::Text(key); };
    services.PlaySound = [](const std::string& name, float volume, float pitch) {
        SimpleSoundManager::Play(name, false, volume, pitch);
    };
    services.PlaySoundOnce = [](const std::string& name, float volume, float pitch, float minDelay) {
        SimpleSoundManager::PlayOnce(name, false, volume, pitch, minDelay);
    };
    services.Haptic = [](const std::string& kind) { Haptics::TriggerHaptics(kind); };
}

namespace {
// The controller's calls into the screens: ready, first set-up, a screen shown, the revive count,
// the coin counter counting down an upgrade's price.
void WireControllerToScreens(GameController& gc, const Ref<UIController>& screens) {
    GameHooks& game = gc.hooks;
    // The weak reference is resolved at each call, so once the screens are destroyed this hook and
    // the ones below do nothing.
    game.MarkUiInitialized = [screens] {
        if (UIController* ui = screens.Get()) ui->UiInitialized = true;
    };
    // Holding gc by reference works because the hook is stored inside gc itself.
    game.InitScreens = [screens, &gc] {
        if (UIController* ui = screens.Get()) ui->Init(gc);
    };
    game.ShowScreen = [screens](ScreenType screen, bool fromGameplay) {
        if (UIController* ui = screens.Get()) ui->ShowScreen(screen, true, fromGameplay);
    };
    game.StartReviveSequence = [screens] {
        if (UIController* ui = screens.Get()) ui->StartReviveSequence();
    };
    gc.incrementalHooks.AnimateCoins = [screens](int from, int to) {
        if (UIController* ui = screens.Get()) ui->RefreshCurrencySmooth(float(from), float(to), 0.5f);
    };
}
}  // namespace

void InstallUiHooks(UIController& controller, DarkBG& darkBackground) {
    // The shell outlives the game scene, and the controller may outlive the screens in a test:
    // both hold the screens weakly.
    const Ref<UIController> screens(&controller);
    // Both instances are optional: when one is null its hooks stay unfilled, so it must exist
    // before this call to be connected.
    if (GameController* gc = GameController::Instance) WireControllerToScreens(*gc, screens);
    if (KxManager::Instance) {
        KxManager::Instance->OnStartScreen = [screens] {
            const UIController* s = screens.Get();
            return s && s->CurrentScreen() == ScreenType::StartScreen;
        };
        const Ref<DarkBG> dark(&darkBackground);
        // Covered means an open popup, an open shop or at least one entry in the dark background's
        // list. The two references are tested apart, so the dark background still counts when the
        // screens are gone, and with both gone the answer is false.
        KxManager::Instance->StartPanelCovered = [screens, dark] {
            const UIController* s = screens.Get();
            const DarkBG* d = dark.Get();
            return (s && (s->IsPopupOpened() || s->shopHooks.IsShopOpen())) || (d && !d->bgs.empty());
        };
    }
}

void AddScreenBackTargets(UIController& ui, BonusLevelPopup& bonus, DarkBG& dark) {
    BackTargets& back = ui.backTargets;
    // Looked up once, here: if the popup does not exist yet, no target is added for it, so this
    // must run after the popups are built.
    if (OfflineEarningPopUp* offline = OfflineEarningPopUp::Instance)
        back.Add(
            BackOrder::OfflineEarningPopup, *offline, "Try To Close Offline Earning",
            [offline] { return offline->Shown(); }, [offline] { offline->Collect(false); });
    // One function serves as test and action here: its result tells the back key whether the press
    // was used.
    back.Add(BackOrder::DarkBackground, dark, [&dark] { return dark.OnBackButtonClicked(); });
    // The targets capture the refs by reference and read the pointers at each key press, checking
    // for null before asking whether the object is active in the hierarchy.
    const UIRefs& r = ui.refs();
    back.Add(
        BackOrder::NewWorldScreen, ui, "Try To Close NewWorld",
        [&r] { return r.NewWorldScreen && r.NewWorldScreen->activeInHierarchy(); },
        [&ui] { ui.OnNewWorldUnlockClicked(); });
    back.Add(
        BackOrder::ReviveWidget, ui, "Try To Close Revive",
        [&r] { return r.ReviveWidget && r.ReviveWidget->activeInHierarchy(); },
        [&ui] { ui.OnNoThanksButtonClicked(true); });
    back.Add(
        BackOrder::EndScreenCollect, ui, "Try To Close EndScreen",
        [&r] { return r.Collect && r.Collect->gameObject().activeInHierarchy(); },
        [&ui, &r] {
            // The back key counts as a refusal only in the video look while its refusal button is
            // showing. In the classic or chest look, or before that button appears, it acts like a
            // press on collect.
            const bool refusable = r.Collect->Type == CollectButtonType::Ad &&
                                   r.NoThanksForRVMultiplyObject &&
                                   r.NoThanksForRVMultiplyObject->gameObject().activeInHierarchy();
            if (refusable)
                ui.OnNoThanksButtonClickedForRVMultiply();
            else
                ui.OnCollectButtonClicked();
        });
    back.Add(
        BackOrder::BonusLevelPopup, bonus, "Try To Close Bonus Level", [&bonus] { return bonus.Shown(); },
        [&ui] { ui.RefuseToPlayBonusLevel(); });
}

// These hooks keep a plain reference to ui, so they must not be called after the controller is
// destroyed.
void WireDrawingToScreens(RampHooks& ramps, UIController& ui) {
    ramps.ShowNoMoreIceText = [&ui] { ui.ShowNoMoreIceText(); };
    ramps.HideNoMoreIceText = [&ui] { ui.HideNoMoreIceText(); };
    // The drawing hides the final prompts once the final stroke is drawn (the final tutorial's
    // own hint is the tutorial's).
    ramps.HideFinalPrompts = [&ui] {
        ui.SetFinalTxtImg(false);
        ui.ShowFinalHand(false);
    };
}

void WireFrameLoopToScreens(FrameLoopHooks& loop, UIController& ui) {
    // The device type is read when the loop asks, so a value measured after this wiring is still
    // seen.
    loop.IsTabletDevice = [&ui] { return ui.deviceType == DeviceType::iPad; };
}

}  // namespace vorlin
