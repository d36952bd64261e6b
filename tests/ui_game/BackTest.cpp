// The back key on a table of screen states: the first thing shown that it can close wins.
#include <functional>
#include <memory>

#include "game/publisher/DesktopKxPlatform.h"
#include "game/publisher/KxManager.h"
#include "game/services/AdsManager.h"
#include "game/ui/BackTargets.h"
#include "game/ui/CollectButton.h"
#include "game/ui/DarkBG.h"
#include "game/ui/PopUp.h"
#include "tests/ui_game/ScreensFixture.h"

namespace vorlin::testing {
namespace {

using BackTest = ScreensFixture;

// Rows share one routine: build a fresh game, arrange a screen state, press back once, then check
// the log line and the effect. A row with a null log line still has an effect to check, so a press
// that should leave things alone is tested as well as one that closes something.
TEST_F(BackTest, TheFirstMatchingStepWins) {
    struct Case {
        const char* name;
        std::function<void(ScreensFixture&)> arrange;
        const char* logLine;  // logged by the step that ran, or null when none may run
        std::function<bool(ScreensFixture&)> effect;
    };
    // Popups are counted among the direct children of the popup root. One being destroyed can
    // still hang there, and one can be hidden, so both are left out, as is a child without
    // PopUpInfo. The chain yields true or false, which adds 1 or 0.
    auto popupsUnderRoot = [](ScreensFixture&) {
        int n = 0;
        for (Transform* t : UIController::Instance->PopUpRoot->Children())
            n += !t->gameObject().IsDestroying() && t->gameObject().activeSelf() &&
                 t->gameObject().GetComponent<PopUpInfo>();
        return n;
    };
    // Starts the level through the controller instead of the start screen, then runs one frame
    // after the failure so the revive prompt is up before back is pressed.
    auto fail = [](ScreensFixture& f) {
        f.gc().StartLevel(false);
        f.gc().LevelFailed();
        f.Frame();
    };
    // The level index must be set before the win because it decides the collect button: 0 gives
    // the plain one, 3 the video one. A score of 20 waits 3 s for the end screen and the reveal
    // takes 1.6 s more, so 4.8 s lands just after both.
    auto win = [](ScreensFixture& f, int levelIdx) {
        f.save().LevelIdx = levelIdx;
        f.gc().StartLevel(false);
        f.gc().LevelComplete(20.0f);
        f.Seconds(4.8f);
    };
    // Held by a shared pointer because the lambdas are copied into std::function objects; all the
    // copies must see the same flag.
    auto shopOpen = std::make_shared<bool>(false);  // a stand-in shop over the end screen
    const Case cases[] = {
        {"start screen opens the shell's quit dialog", [](ScreensFixture&) {}, "Try To Close Base",
         [popupsUnderRoot](ScreensFixture& f) {
             // The quit dialog belongs to the KxManager and not to the popup root, so the popup
             // count stays 0 while the dialog is up and the game is paused.
             return KxManager::Instance->showQuitGame && KxManager::Instance->quitObj->activeSelf() &&
                    popupsUnderRoot(f) == 0 && f.gc().GameInPause;
         }},
        {"the quit dialog is closed by the next back",
         [](ScreensFixture& f) {
             // This first back opens the dialog and the press made by the loop is the second one.
             // The log line of the first is wiped before that press, which is why the row can
             // expect no line.
             f.ui().HandleBackButton();
             f.Frame();
         },
         nullptr,
         [](ScreensFixture& f) {
             return !KxManager::Instance->showQuitGame && !KxManager::Instance->quitObj->activeSelf() &&
                    !f.gc().GameInPause && KxManager::Instance->PushItemVisible();
         }},
        {"an ad is showing: nothing", [](ScreensFixture&) { AdsManager::Instance->_isInRewarded = true; },
         nullptr,
         [popupsUnderRoot](ScreensFixture& f) {
             return popupsUnderRoot(f) == 0 && !KxManager::Instance->showQuitGame;
         }},
        {"a level is playing: the quit dialog pauses it",
         [](ScreensFixture& f) {
             f.ui().OnStartScreenClicked(false);
             f.Frame();
         },
         nullptr,
         [popupsUnderRoot](ScreensFixture& f) {
             // The level still counts as playing while it is paused: the dialog sets GameInPause
             // and leaves IsLevelPlaying true.
             return popupsUnderRoot(f) == 0 && f.gc().IsLevelPlaying && KxManager::Instance->showQuitGame &&
                    f.gc().GameInPause;
         }},
        {"revive prompt is refused", fail, "Try To Close Revive",
         [](ScreensFixture& f) { return !Shown(f.refs().ReviveWidget); }},
        {"shop before the revive prompt",
         [fail, shopOpen](ScreensFixture& f) {
             // The prompt is already up when the shop target is added, so the shop wins by its
             // place and not by coming first. The effect then checks that the prompt survived,
             // which shows that one press closes one thing.
             fail(f);
             *shopOpen = true;
             f.ui().backTargets.Add(
                 BackOrder::Shop, f.ui(), "Try To Close Shop", [shopOpen] { return *shopOpen; },
                 [shopOpen] { *shopOpen = false; });
         },
         "Try To Close Shop",
         [shopOpen](ScreensFixture& f) { return Shown(f.refs().ReviveWidget) && !*shopOpen; }},
        {"plain collect button collects", [win](ScreensFixture& f) { win(f, 0); }, "Try To Close EndScreen",
         [](ScreensFixture& f) { return f.ui()._endScreenClicked && f.ui().FlyingCoins.size() == 30; }},
        {"video collect button refuses the video", [win](ScreensFixture& f) { win(f, 3); },
         "Try To Close EndScreen",
         [](ScreensFixture& f) {
             // Thirty coins tell a plain collect from a five-fold one, which flies twenty. The
             // single level_fail ad is the interstitial that follows a refused video.
             return f.ui()._endScreenClicked && f.CountAdCalls("openAd", "level_fail") == 1 &&
                    f.ui().FlyingCoins.size() == 30;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old application and its tweens go first, then the save file, and StartGame comes
        // last, so that no progress from the row before is loaded.
        Application::Instance().Reset();
        Tweens::Reset();
        std::filesystem::remove(dir / "save.json");
        // A fresh SDK stand-in: the exit ad of one case must not still be showing in the next.
        Kx::SetPlatform(std::make_unique<Kx::DesktopKxPlatform>());
        StartGame();
        c.arrange(*this);
        // Cleared after arranging, so that lines and ad calls made while setting up the state
        // cannot count for the press.
        logs.clear();
        Desk().ClearCalls();
        PressBack();
        if (c.logLine) {
            EXPECT_TRUE(Logged(c.logLine));
        } else {
            for (const char* line : {"Try To Close Base", "Try To Close Revive", "Try To Close EndScreen"})
                EXPECT_FALSE(Logged(line)) << line;
        }
        EXPECT_TRUE(c.effect(*this));
        // Lowers the flag that the ad row raised by hand, so a later row does not find an ad
        // showing.
        if (AdsManager::Instance) AdsManager::Instance->_isInRewarded = false;
    }
}

// The list runs by place, not by the order the installers added to it, and a target leaves with
// its owner.
TEST_F(BackTest, TargetsRunInTheirPlaceAndLeaveWithTheirOwner) {
    StartGame();
    GameObject* room = Application::Instance().scene().CreateGameObject("Room");
    GameObject* shop = Application::Instance().scene().CreateGameObject("Shop");
    std::vector<std::string> ran;
    BackTargets back;
    // This form of Add takes one callback that both acts and reports whether it used up the press;
    // the comma expression records the run and returns true.
    back.Add(BackOrder::ChestRoom, *room, [&] { return ran.emplace_back("room"), true; });
    back.Add(
        BackOrder::Shop, *shop, "Try To Close Shop", [] { return true; }, [&] { ran.emplace_back("shop"); });
    // Its condition is false, so the press must pass it by; an "x" in the list would show that its
    // action ran anyway.
    back.Add(
        BackOrder::OfflineEarningPopup, *room, "never", [] { return false; }, [&] { ran.emplace_back("x"); });
    EXPECT_TRUE(back.HandleBack());
    EXPECT_EQ(ran, std::vector<std::string>{"shop"});
    Application::Instance().scene().Destroy(shop);
    Frame();
    // Three targets were added and the shop owned one, so the room's two remain. They go together
    // when the room is destroyed, which takes the count from 2 to 0.
    EXPECT_EQ(back.Count(), 2u);
    EXPECT_TRUE(back.HandleBack());
    EXPECT_EQ(ran, (std::vector<std::string>{"shop", "room"}));
    Application::Instance().scene().Destroy(room);
    Frame();
    EXPECT_FALSE(back.HandleBack());
    EXPECT_EQ(back.Count(), 0u);
}

TEST_F(BackTest, ConfirmingTheQuitDialogSavesAndQuits) {
    StartGame();
    PressBack();
    ASSERT_TRUE(KxManager::Instance->showQuitGame);
    Seconds(4.5f);  // the exit interstitial opened with it closes
    // With the file gone beforehand, finding it again after the tap proves that quitting wrote a
    // new save.
    std::filesystem::remove(dir / "save.json");
    Tap(KxManager::Instance->quitObj->transform().Find("Content/Quit")->gameObject());
    EXPECT_TRUE(Application::Instance().QuitRequested());
    EXPECT_TRUE(std::filesystem::exists(dir / "save.json"));
    EXPECT_FALSE(gc().GameInPause);
}

TEST_F(BackTest, CancellingTheQuitDialogResumes) {
    StartGame();
    // The level has to be running here, since the last check compares with the start screen, where
    // the push item comes back once the dialog closes.
    ui().OnStartScreenClicked(false);
    Frame();
    PressBack();
    ASSERT_TRUE(gc().GameInPause);
    Seconds(4.5f);
    Tap(KxManager::Instance->quitObj->transform().Find("Content/Cancel")->gameObject());
    EXPECT_FALSE(KxManager::Instance->showQuitGame);
    EXPECT_FALSE(gc().GameInPause);
    EXPECT_FALSE(Application::Instance().QuitRequested());
    EXPECT_FALSE(KxManager::Instance->PushItemVisible());  // only on the start screen
}

}  // namespace
}  // namespace vorlin::testing

namespace vorlin::testing {
namespace {

// A popup the dark background knows how to close with the back key.
class SettingsLikePopUp : public PopUp {
public:
    DarkBackKind darkBackKind() const override { return DarkBackKind::Settings; }
};

TEST_F(BackTest, TheDarkBackgroundClosesTheSettingsPopupItLiesUnder) {
    StartGame();
    GameObject* popup = Application::Instance().scene().CreateGameObject("Settings", ui().PopUpRoot);
    RectTransform::Of(*popup).Stretch();
    popup->AddComponent<SettingsLikePopUp>();
    // The background has to be told which popup it lies under; the popup's Settings kind then
    // selects the log line checked below.
    DarkBG::Instance->Subscribe(popup->transform());
    Frame();
    ASSERT_TRUE(ui().IsPopupOpened());
    PressBack();
    EXPECT_TRUE(Logged("Try to close Settingser PopUp"));
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_FALSE(Shown(DarkBG::Instance->DarkBGVisual)) << "a hidden popup takes the dim with it";
    EXPECT_FALSE(Logged("Try To Close Base")) << "the back key stops at the dark background";
}

}  // namespace
}  // namespace vorlin::testing
