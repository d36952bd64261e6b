#include "game/ui/UiWiring.h"

#include "game/core/GameController.h"
#include "game/core/GameHooks.h"
#include "game/publisher/KxManager.h"
#include "game/ui/UIController.h"
#include "game/ui/UiHooks.h"

namespace vorlin {

void InstallUiServices() {
    // Texts, sounds and vibration stay neutral until their managers are wired here.
}

void InstallUiHooks(UIController& /*controller*/) {
    GameHooks::MarkUiInitialized = [] {
        if (IdleUI::Instance) IdleUI::Instance->UiInitialized = true;
    };
    GameHooks::InitScreens = [] {
        if (UIController::Instance) UIController::Instance->Init();
    };
    GameHooks::ShowScreen = [](ScreenType screen, bool fromGameplay) {
        if (UIController::Instance) UIController::Instance->ShowScreen(screen, true, fromGameplay);
    };
    GameHooks::StartReviveSequence = [] {
        if (UIController::Instance) UIController::Instance->StartReviveSequence();
    };
    if (KxManager::Instance) {
        KxManager::Instance->OnStartScreen = [] {
            return UIController::Instance && UIController::Instance->CurrentScreen() == ScreenType::StartScreen;
        };
    }
}

}  // namespace vorlin
