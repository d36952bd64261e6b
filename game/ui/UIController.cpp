/*
 * Moves the interface between start, game, end and chest room screens as the level runs. Awake
 * copies the style values and connects the buttons; Init must follow with the game controller,
 * since it subscribes to the level events and shows the first screen. From then on, level events,
 * buttons and debug commands lead to ShowScreen, which records the screen in _currentScreen,
 * toggles the roots and runs that screen's own set-up. Scene references live in r_ and are mostly
 * null-checked, so a scene may leave parts out. Other subsystems are reached through the hook
 * members.
 */
#include "game/ui/UIController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/debug/CommandRegistry.h"
#include "engine/input/Input.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameController.h"
#include "game/core/GameHooks.h"
#include "game/publisher/KxManager.h"
#include "game/ui/CollectButton.h"
#include "game/ui/CustomButton.h"
#include "game/ui/StartMenu.h"
#include "game/ui/UIUtility.h"
#include "game/ui/UiHooks.h"
#include "game/ui/UiStyle.h"

namespace vorlin {

// refs() gives out a const view only, so the builder has to fill the references before handing
// them over here.
UIController::UIController(UIRefs refs) : _currentScreen(ScreenType::StartScreen), r_(std::move(refs)) {}
UIController::~UIController() = default;

void UIController::Awake() {
    const UiStyle& style = UiStyle::Get();
    IphoneXHeaderOffset = style.IphoneXHeaderOffset;
    ButtonSpamDelay = style.ButtonSpamDelay;
    RiddleTime = style.RiddleTime;
    RiddleSizeMin = style.RiddleSizeMin;
    RiddleSizeMax = style.RiddleSizeMax;
    RiddleUseCursorPos = style.RiddleUseCursorPos;
    ActiveKeyColor = style.ActiveKeyColor;
    UnactiveKeyColor = style.UnactiveKeyColor;
    BoostPictoUnactiveColor = style.BoostPictoUnactiveColor;
    NbSteps = style.NbSteps;

    IdleUI::Awake();
    Instance = this;
    // These parts start hidden whatever state the scene was built in; level code or later calls
    // bring them up.
    for (GameObject* o : {r_.BoostBarRoot, r_.snowItem, r_.magnetItem, r_.PausePopUp, r_.FinalTxtImg})
        if (o) o->SetActive(false);
    if (r_.RiddleImage) r_.RiddleImage->gameObject().SetActive(false);
    SubscribeHandlers();
}

void UIController::OnDestroy() {
    ClearFlyingCoins();
    IdleUI::OnDestroy();
    // Cleared only while it still points here, so destroying an old controller does not unregister
    // a newer one that has taken its place.
    if (Instance == this) Instance = nullptr;
}

// Runs once from Awake, so it sees only the controls already present in r_; a null one is skipped
// and its action stays unreachable by touch.
void UIController::SubscribeHandlers() {
    if (r_.Collect) r_.Collect->OnButtonClicked.Subscribe(*this, [this] { OnCollectButtonClicked(); });
    if (r_.SettingsButton)
        r_.SettingsButton->OnButtonClicked.Subscribe(*this, [this] { OpenPopUpSettings(); });
    if (r_.PauseButton) r_.PauseButton->OnButtonClicked.Subscribe(*this, [this] { RestartGame(); });
    if (r_.ResumeButton) r_.ResumeButton->OnButtonClicked.Subscribe(*this, [this] { OnResumeGameClicked(); });
    // Controls bound in the scene.
    if (r_.SpVideoBtn) r_.SpVideoBtn->OnButtonClicked.Subscribe(*this, [this] { OnSuperVideoClick(); });
    if (r_.SpCloseBtn) r_.SpCloseBtn->OnButtonClicked.Subscribe(*this, [this] { OnSuperPowerClose(); });
    if (r_.StartTapArea)
        r_.StartTapArea->OnButtonClicked.Subscribe(*this, [this] { OnStartScreenClicked(false); });
    if (r_.ReviveButton)
        r_.ReviveButton->OnButtonClicked.Subscribe(*this, [this] { OnReviveButtonClicked(); });
    if (r_.NoThanksObject)
        r_.NoThanksObject->OnButtonClicked.Subscribe(*this, [this] { OnNoThanksButtonClicked(true); });
    if (r_.NoThanksForRVMultiplyObject)
        r_.NoThanksForRVMultiplyObject->OnButtonClicked.Subscribe(
            *this, [this] { OnNoThanksButtonClickedForRVMultiply(); });
    if (r_.TapToPlay)
        r_.TapToPlay->OnButtonClicked.Subscribe(*this, [this] { GoToStartScreenFromEndWithAD(); });
    if (r_.MoreGameBtn) r_.MoreGameBtn->OnButtonClicked.Subscribe(*this, [this] { MoreGameClick(); });
    if (r_.openEgg) r_.openEgg->OnButtonClicked.Subscribe(*this, [this] { OnOpenEgg(); });
    if (r_.NewWorldButton)
        r_.NewWorldButton->OnButtonClicked.Subscribe(*this, [this] { OnNewWorldUnlockClicked(); });
    // A plain assignment, unlike the subscriptions above: it replaces whatever callback the menu
    // held. The entry's button is dereferenced unchecked, so an entry must carry one.
    if (r_.Menu)
        r_.Menu->onEnter = [this](const StartMenu::Entry& e) {
            UIUtility::OnButtonClicked(&e.button->transform());
            EnterMenu(e.slot.incrementalsDrop, e.slot.dropSeconds, e.slot.setsInMenu);
        };
}

void UIController::RegisterDebugCommands() {
    IdleUI::RegisterDebugCommands();
    auto& reg = CommandRegistry::Instance();
    auto setHeader = [this](bool on) {
        if (r_.Header) r_.Header->SetActive(on);
    };
    reg.Add(this, "HideHeader", [setHeader] { setHeader(false); });
    reg.Add(this, "HideUI", [setHeader] { setHeader(false); });
    reg.Add(this, "ShowUI", [setHeader] { setHeader(true); });
    reg.Add(this, "OnResumeGameClicked", [this] { OnResumeGameClicked(); });
    // Absence has two levels here: a null pointer means there is no save, and an empty value
    // behind the pointer means the save holds no missions yet. Callers have to test both before
    // reading the list.
    auto missions = [] {
        return GameController::GameSave() ? &GameController::GameSave()->dailyMissions : nullptr;
    };
    reg.Add(this, "ResetMissions", [this, missions] {
        if (auto* m = missions()) m->reset();
        dailyHooks.RebuildDailyMissions();
    });
    // A negative index completes the whole list, otherwise only the mission at that position: with
    // three missions, 1 sets just the second one's progress to its Objective. An index past the
    // end changes nothing, though the display is still rebuilt.
    auto complete = [this, missions](int index) {
        auto* m = missions();
        if (!m || !*m) return;
        for (int i = 0; i < int((*m)->size()); ++i)
            if (index < 0 || i == index) (**m)[size_t(i)].progress = (**m)[size_t(i)].Mission.Objective;
        dailyHooks.RebuildDailyMissions();
    };
    reg.Add(this, "CompleteAllMissions", [complete] { complete(-1); });
    reg.Add(this, "CompleteMission1", [complete] { complete(0); });
    reg.Add(this, "CompleteMission2", [complete] { complete(1); });
    reg.Add(this, "CompleteMission3", [complete] { complete(2); });
    reg.Add(this, "ResetDailyRewards", [this] {
        if (auto* s = GameController::GameSave()) s->DailyRewards.reset();
        dailyHooks.RebuildDailyRewards();
    });
    // Development aids: reach the end screen without the finish sequence.
    reg.Add(this, "WinLevel", [](float score) {
        if (GameController::Instance) GameController::Instance->LevelComplete(score);
    });
    reg.Add(this, "FailLevel", [] {
        if (GameController::Instance) GameController::Instance->LevelFailed();
    });
    reg.Add(this, "TapToPlay", [this] { OnStartScreenClicked(false); });
    reg.Add(this, "OnSuperPowerClose", [this] { OnSuperPowerClose(); });
    reg.Add(this, "BackButton", [this] { HandleBackButton(); });
    reg.Add(this, "FlyKey", [this] { FlyKey(0.0f, 1.0f); });
    reg.Add(this, "PopText", [this](std::string text) {
        PopText(text, glm::vec3(RectTransform::Of(gameObject()).WorldPivot()), Color(1, 0.85f, 0.2f),
                Color(0.4f, 0.2f, 0, 1));
    });
}

// ---------------------------------------------------------------- screens

void UIController::Init(GameController& game) {
    // The scene may hold a separate object under this name; it is removed unless it is the very
    // object this controller sits on.
    if (GameObject* other = scene().Find("IdleUI"); other && other != &gameObject()) scene().Destroy(other);
    shopHooks.ShopInit();
    // The handler keeps a reference to the game controller, which therefore has to outlive the
    // subscription.
    game.OnLevelStarted.Subscribe(*this, [this, &game](std::optional<float>) {
        if (r_.SettingsButton) r_.SettingsButton->gameObject().SetActive(false);
        mapHooks.WorldMapClose();
        const bool tuto = game.IsTutoLevel();
        if (r_.BoostBarRoot) r_.BoostBarRoot->SetActive(!tuto);
        for (GameObject* o : {r_.snowItem, r_.magnetItem, r_.FinalTxtImg})
            if (o) o->SetActive(false);
    });
    // The revive choice is made before ShowScreen, which may close level popups and change state.
    // ShowScreen runs the InitEndScreen without arguments (keys, map); the one with three
    // arguments then sets up the result.
    game.OnLevelFailed.Subscribe(*this, [this](std::optional<float>) {
        const bool showRevive = ShouldShowReviveButton();
        ShowScreen(ScreenType::EndScreen, true, false);
        InitEndScreen(false, showRevive, false);
    });
    // The game screen goes at once but the end screen waits for the delay, zero when none is
    // given. In between, _currentScreen is not touched here, so it still names the previous
    // screen.
    game.OnLevelEnded.Subscribe(*this, [this](std::optional<float> delay) {
        if (r_.GameScreen) r_.GameScreen->SetActive(false);
        Tweens::DelayedCall(delay.value_or(0.0f),
                            [this] {
                                ShowScreen(ScreenType::EndScreen, true, false);
                                InitEndScreen(true, false, false);
                            })
            .SetLink(*this)
            .SetId("EndScreen");
    });
    game.OnCrossTheLine.Subscribe(*this, [this](std::optional<float>) {
        for (GameObject* o : {r_.BoostBarRoot, r_.snowItem, r_.magnetItem})
            if (o) o->SetActive(false);
    });
    if (deviceType == DeviceType::iPhoneX) {
        RectTransform& root = RectTransform::Of(gameObject());
        root.SetOffsetMax(glm::vec2(root.offsetMax().x, IphoneXHeaderOffset));
    }
    itemHooks.SetPoolMaxSize(deviceType == DeviceType::iPad ? 2 : 1);
    RefreshCurrency(game.GameSave() ? game.GameSave()->CurrencyAmount : 0);
    ShowTutoHand(false, false);
    // Set before the first ShowScreen, so that whatever the start screen runs already finds the
    // set-up marked as done.
    initDone_ = true;
    ShowScreen(ScreenType::StartScreen, false, false);
}

// The new screen is recorded first, so the popup closers and set-up calls below already read it as
// current. The second parameter is ignored, and fromGameplay matters only to the start screen.
void UIController::ShowScreen(ScreenType screen, bool /*showIS*/, bool fromGameplay) {
    _currentScreen = screen;
    // The level's own popups do not outlive it (a level ended by other means than play).
    if (screen != ScreenType::GameScreen) {
        // Closing goes through the popups' own handlers rather than just hiding them, and only
        // when they are open, so the handlers' effects do not run for a popup nobody opened.
        if (r_.SuperPowerPopup && r_.SuperPowerPopup->activeSelf()) OnSuperPowerClose();
        if (r_.PausePopUp && r_.PausePopUp->activeSelf()) OnResumeGameClicked();
    }
    if (r_.GameScreen) r_.GameScreen->SetActive(screen == ScreenType::GameScreen);
    if (r_.StartScreen) r_.StartScreen->SetActive(screen == ScreenType::StartScreen);
    if (r_.EndScreen) r_.EndScreen->SetActive(screen == ScreenType::EndScreen);
    if (r_.ChestRoomRoot) r_.ChestRoomRoot->SetActive(screen == ScreenType::ChestRoom);
    if (r_.CurrencyRoot) r_.CurrencyRoot->SetActive(screen != ScreenType::GameScreen);
    if (r_.PauseButton) r_.PauseButton->gameObject().SetActive(screen == ScreenType::GameScreen);
    // The cross-promotion item belongs to the start panel.
    if (KxManager::Instance) KxManager::Instance->ShowPushItem(screen == ScreenType::StartScreen);
    switch (screen) {
        case ScreenType::GameScreen:
            InitGameScreen();
            break;
        case ScreenType::StartScreen:
            InitStartScreen(false, fromGameplay);
            break;
        case ScreenType::EndScreen:
            InitEndScreen();
            break;
        case ScreenType::ChestRoom:
            InitChestRoom();
            break;
    }
}

void UIController::SetKeyRootPos(float y) {
    if (!r_.KeyRoot) return;
    RectTransform& rt = RectTransform::Of(*r_.KeyRoot);
    rt.SetAnchoredPosition(glm::vec2(rt.anchoredPosition().x, y));
}

// A bonus level shows the coin counter from "0" and "S" as its number. Other levels show the
// zero-based LevelIdx plus one, so index 0 reads "1", and only they can bring the super-power
// offer. Without a save the old number stays.
void UIController::InitGameScreen() {
    restart = false;
    if (r_.KeyRoot) r_.KeyRoot->SetActive(false);
    if (r_.NoMoreIceText) r_.NoMoreIceText->SetActive(false);
    SetKeyRootPos(-90.0f);
    const GameController* gc = GameController::Instance;
    const bool bonus = gc && gc->IsBonusLevel;
    if (bonus) {
        if (r_.CoinCounter) r_.CoinCounter->SetActive(true);
        if (r_.BonusCoinText) r_.BonusCoinText->SetText("0");
        if (r_.LevelText) r_.LevelText->SetText("S");
    } else {
        if (r_.CoinCounter) r_.CoinCounter->SetActive(false);
        if (r_.LevelText && gc && gc->GameSave())
            r_.LevelText->SetText(std::to_string(gc->GameSave()->LevelIdx + 1));
        TrySuperPowerOffer();
    }
    // Brings the header back after the HideHeader or HideUI command, whose effect thus lasts until
    // the next game screen.
    if (r_.Header) r_.Header->SetActive(true);
}

// Common to won and lost levels: shows the key row that the game screen hid, at its lower
// position. The result itself comes from the overload with three arguments.
void UIController::InitEndScreen() {
    if (r_.KeyRoot) r_.KeyRoot->SetActive(true);
    SetKeyRootPos(-195.0f);
    RefreshKeyDisplay();
    mapHooks.WorldMapShow(false);
    if (r_.SettingsButton) r_.SettingsButton->gameObject().SetActive(false);
}

void UIController::InitChestRoom() {
    if (chestRoomHooks.Show.Filled()) chestRoomHooks.Show();
    mapHooks.WorldMapClose();
    if (r_.SettingsButton) r_.SettingsButton->gameObject().SetActive(false);
}

// ---------------------------------------------------------------- frame

void UIController::Update() {
    IdleUI::Update();
    // Handled before the waiting start screen, so if the key closes the last popup, the start
    // screen can resume in the same frame.
    if (Input::BackPressed()) HandleBackButton();
    if (startScreenWaiting_ && !IsPopupOpened()) {
        // Cleared before the call, not after, so that if InitStartScreen has to wait again and
        // raises the flag, the new wait is not lost.
        startScreenWaiting_ = false;
        InitStartScreen(false, true);
    }
}

void UIController::LateUpdate() {
    UpdateHud();
}

}  // namespace vorlin
