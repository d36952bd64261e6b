#pragma once
// The screen controller: the single owner of the game scene's interface. It shows one of the four
// screens, wires the level events to them, runs the in-level HUD (coins, keys, level number,
// gauges, tutorial hand, feedback texts and effects), the pause and super-power popups, the end
// screen with its revive and collect flow, the tap to play, and the back operation.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/DateTime.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/render/Color.h"
#include "engine/tween/Tween.h"
#include "game/core/Seam.h"
#include "game/ui/BackTargets.h"
#include "game/ui/IdleUI.h"
#include "game/ui/ScreenHooks.h"
#include "game/ui/UiHooks.h"

namespace vorlin {

class CollectButton;
class GameController;
class CustomButton;
class IncrementalButton;
class PopUpSettings;
class StartMenu;
class GameObject;
class Image;
class RectTransform;
class Sprite;
class Template;
class Text;
enum class ScreenType;

// Everything of the scene the controller drives, set by the builder of the interface.
struct UIRefs {
    // screens
    GameObject* GameScreen = nullptr;
    GameObject* StartScreen = nullptr;
    GameObject* EndScreen = nullptr;
    GameObject* ChestRoomRoot = nullptr;
    RectTransform* UIRectTransform = nullptr;
    // header and counters
    GameObject* Header = nullptr;
    GameObject* CurrencyRoot = nullptr;
    Text* CurrencyText = nullptr;
    GameObject* KeyRoot = nullptr;
    std::array<Image*, 3> KeyImages{};
    const Template* KeyTemplate = nullptr;
    Text* LevelText = nullptr;
    GameObject* CoinCounter = nullptr;
    Text* BonusCoinText = nullptr;
    // gauges
    GameObject* BoostBarRoot = nullptr;
    Image* BoostBarFill = nullptr;
    Image* BoostBoltPicto = nullptr;
    std::shared_ptr<Sprite> BoostActiveSprite;
    GameObject* snowItem = nullptr;
    Image* snowFill = nullptr;
    GameObject* magnetItem = nullptr;
    Image* magnetFill = nullptr;
    // prompts and effects
    GameObject* NoMoreIceText = nullptr;
    GameObject* FinalTxtImg = nullptr;
    GameObject* TutoHand = nullptr;
    Text* TutoText = nullptr;
    GameObject* TutoTextRoot = nullptr;  // what shows and hides with the text (its pill)
    Image* WowFace = nullptr;
    std::vector<std::shared_ptr<Sprite>> WowFaces, MitigateFaces;
    Image* RiddleImage = nullptr;
    const Template* CoinTemplate = nullptr;
    // popups of the game screen
    CustomButton* PauseButton = nullptr;
    GameObject* PausePopUp = nullptr;
    CustomButton* ResumeButton = nullptr;
    GameObject* SuperPowerPopup = nullptr;
    CustomButton* SpVideoBtn = nullptr;
    CustomButton* SpCloseBtn = nullptr;
    CustomButton* SettingsButton = nullptr;
    PopUpSettings* SettingsPopup = nullptr;  // the gear shows once it exists
    // start screen
    GameObject* TutoScreen = nullptr;
    GameObject* TapToPlayText = nullptr;
    CustomButton* StartTapArea = nullptr;
    GameObject* StartCoinRoot = nullptr;
    StartMenu* Menu = nullptr;  // the menu buttons: other subsystems add theirs (StartMenu::AddButton)
    GameObject* IncrementalsRoot = nullptr;
    std::vector<IncrementalButton*> IncrementalButtons;
    GameObject* NewWorldScreen = nullptr;
    CustomButton* NewWorldButton = nullptr;
    Image* NewWorldPicto = nullptr;  // the world map puts the world's picture in
    // end screen
    Image* BG = nullptr;
    Text* ResultTitle = nullptr;
    GameObject* HighScoreRoot = nullptr;
    Text* HighScoreText = nullptr;
    GameObject* ScorePanelRoot = nullptr;
    Text* ScorePanelText = nullptr;
    GameObject* CoinRewardRoot = nullptr;
    Text* CoinRewardText = nullptr;
    RectTransform* CoinRoot = nullptr;
    GameObject* GiftRoot = nullptr;
    Image* GiftImage = nullptr;
    Image* GiftBG = nullptr;
    Text* GiftText = nullptr;
    GameObject* ReviveWidget = nullptr;
    CustomButton* ReviveButton = nullptr;
    Image* ReviveFillCircle = nullptr;
    Text* ReviveText = nullptr;
    CustomButton* NoThanksObject = nullptr;
    CustomButton* NoThanksForRVMultiplyObject = nullptr;
    CustomButton* TapToPlay = nullptr;
    CustomButton* MoreGameBtn = nullptr;
    CustomButton* openEgg = nullptr;
    CollectButton* Collect = nullptr;
    RectTransform* NativeAdRect = nullptr;
};

// What the start screen's chain of one-off popups asks of the subsystems that own them; each
// installer fills its own (the daily popups by the daily installer, the egg by the codes).
struct StartScreenHooks {
    Seam<bool()> DailyMissionsShown{"StartScreenHooks.DailyMissionsShown", false};
    Seam<bool()> DailyMissionsHasReward{"StartScreenHooks.DailyMissionsHasReward", false};
    Seam<void()> ShowDailyMissions{"StartScreenHooks.ShowDailyMissions"};
    Seam<bool()> DailyRewardsShown{"StartScreenHooks.DailyRewardsShown", false};
    Seam<bool()> DailyRewardsHasReward{"StartScreenHooks.DailyRewardsHasReward", false};
    Seam<void()> ShowDailyRewards{"StartScreenHooks.ShowDailyRewards"};
    // A found easter egg waits to be revealed; opening the reveal view.
    Seam<bool()> EggPending{"StartScreenHooks.EggPending", false};
    Seam<void()> OpenEggView{"StartScreenHooks.OpenEggView"};
};

class UIController : public IdleUI {
public:
    static inline UIController* Instance = nullptr;

    explicit UIController(UIRefs refs);
    ~UIController() override;

    int ExecutionOrder() const override { return 100; }  // after the game's managers
    void Awake() override;
    // What the screens read and ask of the run's items (WireScreensToItems).
    ScreenItemHooks itemHooks;
    ScreenMapHooks mapHooks;
    ScreenTutorialHooks tutorialHooks;
    ScreenReviveHooks reviveHooks;
    ScreenShopHooks shopHooks;            // InstallShop
    ScreenChestRoomHooks chestRoomHooks;  // InstallChestRoom
    ScreenBonusHooks bonusHooks;          // BuildUserInterface
    ScreenCodeHooks codeHooks;            // InstallCodes
    ScreenDailyHooks dailyHooks;          // InstallDaily
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    const UIRefs& refs() const { return r_; }

    // ---- screens
    // The first set-up, when the controller starts: the screens follow its level events.
    void Init(GameController& game);
    void ShowScreen(ScreenType screen, bool showIS, bool fromGameplay);
    ScreenType CurrentScreen() const { return _currentScreen; }
    void InitGameScreen();
    void InitEndScreen();
    void InitChestRoom();
    void SetKeyRootPos(float y);

    // ---- HUD
    void RefreshCurrency(int value);
    void RefreshCurrencySmooth(float from, float to, float duration);
    void RefreshKeyDisplay();
    void FlyKey(float delay, float duration);
    GameObject* FlyCoin(const RectTransform& start, const RectTransform& end, float delay, float duration);
    void ClearFlyingCoins();
    // The coin shower of a reward: the sound "Coins" and 20 coins flying from `from` to the
    // counter, 0.05 s apart, 0.3 s each (the coins already in flight are cleared first).
    void CoinShower(const RectTransform& from);
    // Adds coins through the shop (or the save) and counts the counter up.
    void GainCurrency(int amount);
    void ToggleBoostVisual(bool boost, bool instant);
    void ToggleMagnetVisual(bool magnet);
    void ShowTutoHand(bool show, bool realClose);
    // A refused tutorial stroke: the prompt says "TryAgain" for a moment and the hand starts over.
    void ShowTutoRetry();
    void ShowFinalHand(bool show);
    void SetFinalTxtImg(bool show);
    void ShowNoMoreIceText();
    void HideNoMoreIceText();
    void SpawnWowFace();
    void TriggerRiddle(Transform& button) override;
    void OpenPopUpSettings();
    // The per-frame HUD work (tutorial hand, gauges); LateUpdate runs it.
    void UpdateHud();

    // ---- pause, restart and the super-power offer
    void RestartGame();
    void OpenPausePopup();
    void OnResumeGameClicked();
    void TrySuperPowerOffer();
    void OnSuperVideoClick();
    void OnSuperPowerClose();

    // ---- start screen: the chain of one-off popups, then the menu (UIStartScreen.cpp)
    void InitStartScreen(bool showIS, bool fromGameplay);
    void OnStartScreenClicked(bool revived);
    void OnNewWorldUnlockClicked();
    void RefreshIncrementalButtons();
    void RefreshUpgradeStates();
    void PopStartButtons(float duration);
    void CollapseStartButtons(float duration);
    // The chain's last step ("Menu", "NewWorld", "Egg", "DailyRewards", "DailyMissions",
    // "WaitingForPopup") for the state dump and tests.
    const char* StartScreenStep() const { return startStep_; }
    StartScreenHooks startHooks;
    float DailyMissionShowCoolDown = 30.0f;
    DateTime LastDailyMissionPopupSeen;

    // ---- end screen
    void InitEndScreen(bool won, bool showRevive, bool unlockSkin);
    bool ShouldShowReviveButton();
    void StartReviveSequence();
    // The older full-screen revive control: straight into the revived run.
    void OnReviveButtonClicked();
    void OnNoThanksButtonClicked(bool fromRevive);
    void OnCollectButtonClicked();
    void ShowRVAndMultiplyGain();
    void OnNoThanksButtonClickedForRVMultiply();
    void ShowCollectButton();
    void StartCollectSequence(bool goToGetSkinScreen);
    void ProgressGift();
    void ProposeBonusLevel();
    void OnPlayBonusLevelButtonClicked();
    void RefuseToPlayBonusLevel();
    void ProposeToEquipNewSkin();
    void OnUnlockEndLevelSkinButtonClicked();
    void RefuseToUnlockEndLevelSkin();
    void OnOpenEgg();
    void MoreGameClick();
    void GoToStartScreenFromEnd();
    void GoToChestScreenFromEnd();
    void GoToStartScreenFromEndWithAD();
    // The amount the coin reward shows and the collect pays before any multiplier.
    int BaseGain() const;
    // The top-percent tier of a score (0 when it reaches none).
    float TopPercentFor(float score) const;

    // ---- back key: the tutorial's clip, the level's quit dialog, then the targets in order
    BackTargets backTargets;
    void HandleBackButton() override;
    void HandleAfterPopUps() override;

    // ---- state (public: the start screen, the chest room and tests read and set it)
    ScreenType _currentScreen;
    float ButtonSpamDelay = 0.2f;
    bool InMenu = false;
    bool restart = false;
    bool ShowSuperPower = false;
    double lastClickSp = -1e9;
    double _noMoreIceTextOpenTime = -1e9;
    Tween _curTutoHandTween;
    glm::vec2 _curTutoPos0{0.0f}, _curTutoPos1{0.0f};
    // The hand slides between two world points, placed on the screen every frame (the camera
    // may move while it slides).
    glm::vec3 _curTutoWorld0{0.0f}, _curTutoWorld1{0.0f};
    float _curTutoHandT = 0.0f;
    float RiddleTime = 0.35f, RiddleSizeMin = 1.0f, RiddleSizeMax = 2.5f;
    bool RiddleUseCursorPos = false;
    bool HandledByBackButton = false;
    Color ActiveKeyColor = Color::White();
    Color UnactiveKeyColor = Color(0.1f, 0.14f, 0.3f, 0.45f);
    Color BoostPictoUnactiveColor = Color::Gray();

    bool _reviveShown = false;
    Tween _reviveTween;
    bool _endScreenClicked = false;
    bool _upgradableGain = false;
    bool _showChestRoom = false;
    bool _collectFromNoThanks = false;
    std::vector<Ref<GameObject>> FlyingCoins;
    double _lastBonusGainClickTime = -1e9, _lastPlayClickTime = -1e9, _lastSkinClickTime = -1e9;
    bool ShowHighScoreDisplay = true;
    bool ShowScorePanelDisplay = true;
    int NbSteps = 5;
    bool ShowDailyMissionsForFirstTimeToday = false;
    bool DailyMissionPopUpShown = false;
    bool DailyRewardPopUpShown = false;
    // What the revive count shows now ("<size=220>3</size>", "<size=200>冲!</size>").
    std::string ReviveTextValue;
    // The collect route taken last (for the state dump and tests).
    std::string LastRoute;

    // The key slot a flying key aims at, and how many keys are in flight.
    int FlyingKeyTargetSlot() const;
    int FlyingKeys() const { return flyingKeys_; }

protected:
    void RegisterDebugCommands() override;

private:
    void SubscribeHandlers();
    void HideEndScreenParts();
    void ShowHighScore();
    void ShowScorePanel();
    void ShowCoinReward();
    void GiftStep();
    void StartReviveCountdown();
    void OnReviveCountdownComplete();
    void TapToContinueStep();
    void ShowMoreGameForChannel();
    void OpenPopupScaled(GameObject& popup);
    void RunStartScreenWhenPopupsClosed();
    void EnterMenu(float drop, float dropSeconds, bool setsInMenu);
    void CountTextFromTo(Text* text, float from, float to, float duration);
    bool SpamGuard(double& last);
    void MoveTutoHand(const glm::vec3& a, const glm::vec3& b);
    void HideFlyingObjectsOfLevel();

    UIRefs r_;
    Rng cosmetic_{0x5eed1e};  // angles and curves of flying icons; leaves the level's generator alone
    Tween keyHide_;
    Tween iceHide_;
    Tween currencyCount_;
    Tween rewardCount_;
    Tween tutoTextHide_;
    Tween tutoRetry_;
    void PlaceTutoHand();
    Tween riderBlink_;
    bool reviveAnswered_ = false;
    bool startScreenWaiting_ = false;
    bool levelWasBonus_ = false;
    const char* startStep_ = "None";
    Tween incrementalsDrop_;
    bool initDone_ = false;
    int flyingKeys_ = 0;
    // Key icons that have landed, hidden, shown again by the next key.
    std::vector<Ref<GameObject>> landedKeys_;
    int keysFlownThisRun_ = 0;
    float currencyShown_ = 0.0f;
    glm::vec2 wowHome_{0.0f};
    Color wowColor_ = Color::White();
};

}  // namespace vorlin
