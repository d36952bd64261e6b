/*
 * Fills the callback slots through which the ending, the rider, the frame loop, the items and the
 * controller reach each other. InstallEnding drives it: components first, then the booth and the
 * finish template, then the end widget, and last the hooks and debug commands that use them. Many
 * callbacks look their target up when called and do nothing, or return a fallback, if it is
 * absent. Others capture a pointer or reference, and those objects must outlive the hook.
 */
#include "game/ending/EndingWiring.h"

#include <optional>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/debug/CommandRegistry.h"
#include "engine/io/Files.h"
#include "engine/ui/RectTransform.h"
#include "game/character/RiderHooks.h"
#include "game/core/FrameLoop.h"
#include "game/core/FrameLoopHooks.h"
#include "game/core/GameController.h"
#include "game/core/GameHooks.h"
#include "game/core/ItemSpawning.h"
#include "game/core/PowerUps.h"
#include "game/core/Revive.h"
#include "game/core/StateDump.h"
#include "game/ending/EndWidget.h"
#include "game/ending/Ending.h"
#include "game/ending/EndingArt.h"
#include "game/ending/EndingContent.h"
#include "game/ending/EndingDump.h"
#include "game/ending/EndingHooks.h"
#include "game/ending/EndingPanelsManager.h"
#include "game/ending/EndingPhotobooth.h"
#include "game/ending/FinishSequence.h"
#include "game/items/ItemHooks.h"
#include "game/publisher/CDKManager.h"
#include "game/services/AudioSetup.h"
#include "game/services/Haptics.h"
#include "game/services/KxAudioManager.h"
#include "game/services/SimpleSoundManager.h"
#include "game/ui/CustomButton.h"
#include "game/ui/TutorialManager.h"
#include "game/ui/UIController.h"
#include "game/ui/UiHooks.h"
#include "game/ui/UiText.h"
#include "game/world/WorldBuilder.h"
#include "game/world/WorldHooks.h"

namespace vorlin {

namespace {

// This and the two lookups below read the current instance on each call, so a hook follows a
// replaced component. The result can be null and has to be checked.
FinishSequence* Finish() {
    return FinishSequence::Instance;
}
ReviveController* Reviver() {
    return ReviveController::Instance;
}
UIController* Ui() {
    return UIController::Instance;
}

// Reuses a component that is already there, so installing again on the same object adds no second
// copy.
template <typename T>
T* Ensure(GameObject& o) {
    T* c = o.GetComponent<T>();
    return c ? c : o.AddComponent<T>();
}

// The widget may be null when there is no game screen; its two hooks are then left alone and the
// ending's own are still set.
void InstallServices(GameObject& controllerObject, EndingHooks& ending, EndWidget* widget) {
    ending.PlaySound = [](const std::string& name, float volume, float pitch) {
        SimpleSoundManager::Play(name, false, volume, pitch);
    };
    ending.StopAllAudio = [] {
        if (KxAudioManager::instance) KxAudioManager::instance->StopAllAudio();
    };
    ending.PlayEndMusic = [](const std::string& name, float volume) {
        SimpleSoundManager::Play(name, false, volume, 1.0f);
    };
    Scene& scene = controllerObject.scene();
    // Holds the scene by reference, so this hook may be called only while that scene exists.
    ending.StopDrawSound = [&scene] {
        // The fade takes 0.2 s on the real clock, because the finish slows the game's time down to
        // a tenth or less and would stretch it.
        if (AudioSource* s = SceneSound(scene, "DrawSound"))
            s->FadeVolume(0.0f, 0.2f, AudioClock::Real, true);
    };
    if (widget) {
        widget->hooks.PlaySound = [](const std::string& name, float volume, float pitch) {
            SimpleSoundManager::Play(name, false, volume, pitch);
        };
        widget->hooks.Localize = [](const std::string& key) { return UiText::Get(key); };
    }
}

void InstallChests(ChestHooks& chest) {
    chest.PlaySound = [](const std::string& name, float volume, float pitch) {
        SimpleSoundManager::Play(name, false, volume, pitch);
    };
    chest.Haptic = [](const std::string& kind) { Haptics::TriggerHaptics(kind); };
    // Without an interface or a code manager the answer is false, whatever the draw was.
    chest.HoldsEgg = [](float draw) {
        return Ui() && CDKManager::Instance && CDKManager::Instance->ChestHoldsEgg(draw);
    };
    // The codes float their message and the end screen then offers to open the egg.
    chest.EggFound = [](int /*step*/) {
        if (CDKManager::Instance) CDKManager::Instance->EggFound();
    };
}

void InstallScreens(EndingHooks& ending) {
    ending.SetPauseButtonVisible = [](bool visible) {
        // Both the controller and its button can be missing, for instance in a scene without an
        // interface, and the call then has no effect.
        if (UIController* ui = Ui(); ui && ui->refs().PauseButton)
            ui->refs().PauseButton->gameObject().SetActive(visible);
    };
    ending.HidePowerUpIndicators = [] {
        if (UIController* ui = Ui()) {
            ui->ToggleBoostVisual(false, true);
            ui->ToggleMagnetVisual(false);
        }
    };
    ending.ShowFinalPrompts = [] {
        if (UIController* ui = Ui()) {
            ui->SetFinalTxtImg(true);
            ui->ShowFinalHand(true);
        }
    };
    ending.ShowEndOfRunFace = [] {
        if (UIController* ui = Ui()) ui->SpawnWowFace();
    };
    ending.ShowFinalTutorialHint = [](const glm::vec3& start) {
        if (TutorialManager* m = TutorialManager::Instance) m->ShowFinalTuto(start);
    };
    // The finish run subtracts one from this count to log the index of the last tutorial zone.
    ending.TutorialZoneCount = [] {
        return TutorialManager::Instance ? int(TutorialManager::Instance->TutoZones.size()) : 0;
    };
}

// The loop's and rider's hooks are set in any case; items and game are pointers because the
// controller's object may lack those components.
void InstallGameHooks(FrameLoopHooks& loop, RiderHooks& rider, ItemHooks* items, GameHooks* game) {
    // True between AllowFinalStroke, which sets the flag, and StopEndRampBuilding, which clears
    // it.
    loop.IsFinalStrokeAllowed = [] {
        return GameController::Instance && GameController::Instance->_isDrawingReady;
    };
    loop.DrawFinishRamps = [] {
        if (Finish()) Finish()->DrawFinishRamps();
    };
    loop.OnPlayerCrossTheLine = [] {
        if (Finish()) Finish()->OnPlayerCrossTheLine();
    };
    loop.StartFinishAnim = [] {
        if (Finish()) Finish()->StartFinishAnim();
    };
    // An empty result says that there is no finish or no ramp origin, which a zero vector
    // couldn't, being a valid position.
    rider.FinishRampOrigin = []() -> std::optional<glm::vec3> {
        Ending* e = Ending::Current;
        if (!e || !e->RampOrigin) return std::nullopt;
        return e->RampOrigin->Position();
    };
    rider.PanelSpacingX = [] { return EndingPanelsManager::PANEL_OFFSET.x; };
    rider.EnteredScorePanel = [](int index, const glm::vec3& position) {
        if (Finish()) Finish()->OnRiderEnteredPanel(index, position);
    };
    rider.PlayerAtTheEnd = [] {
        if (Finish()) Finish()->OnPlayerAtTheEnd();
    };
    rider.StartInvincibility = [](float seconds) {
        if (Reviver()) Reviver()->StartInvincibilityCounter(seconds);
    };
    // Without a revive component the rider still gets a usable time of 5 s.
    rider.ReviveInvincibleTime = [] { return Reviver() ? Reviver()->ReviveInvincibleTime : 5.0f; };
    if (items)
        items->RespawnPlayer = [](const glm::vec3& position, bool revive, bool inMenu) {
            if (Reviver()) Reviver()->RespawnPlayer(position, revive, inMenu);
        };
    // Hooks added below this line need the controller; anything that must work without it belongs
    // above.
    if (!game) return;
    game->ResetEndWave = [] {
        if (Finish()) Finish()->ResetWave();
    };
    game->InitScorePanels = [] {
        if (Ending* e = Ending::Current; e && e->PanelsManager) e->PanelsManager->Init();
    };
}

}  // namespace

// Works on the finish it is handed, not on Ending::Current, so the right panels are released even
// if another finish has become current.
void WireEndingToWorld(WorldHooks& world) {
    world.ClearEndingPanels = [](GameObject& finish) {
        if (Ending* e = finish.GetComponent<Ending>(); e && e->PanelsManager)
            e->PanelsManager->ClearEndingPanel();
    };
}

namespace {

// The finish is the owner of the subscription and of both commands; its OnDestroy removes the
// commands by that same pointer.
void RegisterCommands(FinishSequence& finish, FrameLoop& loop) {
    loop.dumpSections.Subscribe(finish,
                                [](DumpSectionList& out) { out.emplace_back("ending", EndingStateJson()); });
    auto& reg = CommandRegistry::Instance();
    reg.Add(&finish, "TeleportPlayerToEnd",
            [](float height, int capacity, float distanceToEnd, bool inBoost) {
                if (Finish()) Finish()->TeleportPlayerToEnd(height, capacity, distanceToEnd, inBoost);
            });
    // The name is resolved by DataFolder first. A refused name is logged with the reason and
    // nothing is written.
    reg.Add(&finish, "DumpEnding", [](std::string file) {
        const std::optional<std::string> path = DataFolder::Resolve(file);
        if (!path) {
            Log::Warning("DumpEnding: {}", DataFolder::WhyRefused(file));
            return;
        }
        if (WriteFileAtomically(*path, EndingStateJson())) Log::Info("DumpEnding: wrote {}", *path);
    });
}

}  // namespace

// Captures the controller by reference, so it has to live as long as the screens can call this.
void WireReviveToScreens(ScreenReviveHooks& screens, ReviveController& revive) {
    screens.Revive = [&revive] { revive.Revive(); };
}

// The order matters: the finish and revive components must exist before their hooks are filled,
// and the widget must be looked up or built before InstallServices receives it.
void InstallEnding(GameObject& controllerObject, FrameLoop& loop) {
    const EndingContent& content = LoadedEndingContent();
    FinishSequence* finish = Ensure<FinishSequence>(controllerObject);
    // At each level start the finish drops its pending tweens and flags, so nothing left from the
    // last run fires in the new one.
    if (GameController* gc = controllerObject.GetComponent<GameController>())
        gc->OnLevelStarted.Subscribe(*finish, [finish](std::optional<float>) { finish->ResetForLevel(); });
    finish->EndingFXTemplate = &EndingFXTemplate();
    ReviveController* revive = Ensure<ReviveController>(controllerObject);
    revive->ReviveInvincibleTime = content.ReviveInvincibleTime;
    revive->hooks.PlaySound = [](const std::string& name, float volume, float pitch) {
        SimpleSoundManager::Play(name, false, volume, pitch);
    };
    revive->hooks.CloseRevivePrompt = [] {
        if (UIController* ui = Ui()) {
            ui->_reviveTween.Kill();
            ui->_reviveShown = true;
        }
    };
    EnsurePhotobooth(controllerObject.scene());
    // A template that is already an ending finish is left alone, so a repeated install doesn't
    // wrap it a second time.
    if (WorldBuilder* wb = WorldBuilder::Instance; wb && !IsEndingFinishTemplate(wb->EndingTemplate))
        wb->EndingTemplate = &FinishTemplateOver(wb->EndingTemplate);
    EndWidget* widget = EndWidget::Instance;
    // An existing widget is reused. Without a game screen the pointer stays null, which
    // InstallServices accepts.
    if (UIController* ui = Ui(); ui && ui->refs().GameScreen && !widget)
        widget = &BuildEndWidget(RectTransform::Of(*ui->refs().GameScreen));
    InstallServices(controllerObject, finish->hooks, widget);
    InstallChests(finish->chestHooks);
    InstallScreens(finish->hooks);
    // The raw pointer is fine while both components sit on the controller's object; moving either
    // elsewhere would need a lookup at call time. Without PowerUps the hook keeps its earlier
    // value.
    if (PowerUps* powerUps = controllerObject.GetComponent<PowerUps>())
        finish->hooks.IsBoostActive = [powerUps] { return powerUps->_inBoost; };
    ItemSpawning* spawning = controllerObject.GetComponent<ItemSpawning>();
    GameController* gc = controllerObject.GetComponent<GameController>();
    InstallGameHooks(loop.hooks, loop.riderHooks, spawning ? &spawning->hooks : nullptr,
                     gc ? &gc->hooks : nullptr);
    RegisterCommands(*finish, loop);
}

}  // namespace vorlin
