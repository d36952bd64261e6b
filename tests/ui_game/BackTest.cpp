// The back key on a table of screen states: the first thing shown that it can close wins.
#include <functional>

#include "game/services/AdsManager.h"
#include "game/ui/CollectButton.h"
#include "game/ui/DarkBG.h"
#include "game/ui/PopUp.h"
#include "tests/ui_game/ScreensFixture.h"

namespace vorlin::testing {
namespace {

using BackTest = ScreensFixture;

TEST_F(BackTest, TheFirstMatchingStepWins) {
    struct Case {
        const char* name;
        std::function<void(ScreensFixture&)> arrange;
        const char* logLine;  // logged by the step that ran, or null when none may run
        std::function<bool(ScreensFixture&)> effect;
    };
    auto popupsUnderRoot = [](ScreensFixture&) {
        int n = 0;
        for (Transform* t : UIController::Instance->PopUpRoot->Children())
            n += !t->gameObject().IsDestroying() && t->gameObject().activeSelf() &&
                 t->gameObject().GetComponent<PopUpInfo>();
        return n;
    };
    auto fail = [](ScreensFixture& f) {
        f.gc().StartLevel(false);
        f.gc().LevelFailed();
        f.Frame();
    };
    auto win = [](ScreensFixture& f, int levelIdx) {
        f.save().LevelIdx = levelIdx;
        f.gc().StartLevel(false);
        f.gc().LevelComplete(20.0f);
        f.Seconds(4.8f);
    };
    const Case cases[] = {
        {"start screen asks to quit", [](ScreensFixture&) {}, "Try To Close Base",
         [popupsUnderRoot](ScreensFixture& f) { return popupsUnderRoot(f) == 1; }},
        {"the quit question is closed by the next back",
         [](ScreensFixture& f) {
             f.ui().HandleBackButton();
             f.Frame();
         },
         "Try To Close Base",
         [popupsUnderRoot](ScreensFixture& f) {
             f.Frame();
             return popupsUnderRoot(f) == 0 && !f.ui().IsPopupOpened();
         }},
        {"an ad is showing: nothing", [](ScreensFixture&) { AdsManager::Instance->_isInRewarded = true; },
         nullptr, [popupsUnderRoot](ScreensFixture& f) { return popupsUnderRoot(f) == 0; }},
        {"a level is playing: nothing",
         [](ScreensFixture& f) {
             f.ui().OnStartScreenClicked(false);
             f.Frame();
         },
         nullptr,
         [popupsUnderRoot](ScreensFixture& f) { return popupsUnderRoot(f) == 0 && f.gc().IsLevelPlaying; }},
        {"revive prompt is refused", fail, "Try To Close Revive",
         [](ScreensFixture& f) { return !Shown(f.refs().ReviveWidget); }},
        {"shop before the revive prompt",
         [fail](ScreensFixture& f) {
             fail(f);
             UiHooks::Shop.shown = [] { return true; };
             UiHooks::Shop.close = [] { UiHooks::Shop.shown = [] { return false; }; };
         },
         "Try To Close Shop",
         [](ScreensFixture& f) { return Shown(f.refs().ReviveWidget) && !UiHooks::Shop.shown(); }},
        {"plain collect button collects", [win](ScreensFixture& f) { win(f, 0); }, "Try To Close EndScreen",
         [](ScreensFixture& f) { return f.ui()._endScreenClicked && f.ui().FlyingCoins.size() == 30; }},
        {"video collect button refuses the video", [win](ScreensFixture& f) { win(f, 3); },
         "Try To Close EndScreen",
         [](ScreensFixture& f) {
             return f.ui()._endScreenClicked && f.CountAdCalls("openAd", "level_fail") == 1 &&
                    f.ui().FlyingCoins.size() == 30;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Application::Instance().Reset();
        Tweens::Reset();
        std::filesystem::remove(dir / "save.json");
        UiHooks::Shop = BackTarget{};
        StartGame();
        c.arrange(*this);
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
        if (AdsManager::Instance) AdsManager::Instance->_isInRewarded = false;
    }
}

TEST_F(BackTest, AcceptingTheQuitQuestionSavesAndQuits) {
    StartGame();
    PressBack();
    PopUpInfo* info = nullptr;
    for (Transform* t : ui().PopUpRoot->Children())
        if (auto* p = t->gameObject().GetComponent<PopUpInfo>()) info = p;
    ASSERT_NE(info, nullptr);
    std::filesystem::remove(dir / "save.json");
    Tap(info->AcceptButton->gameObject());
    EXPECT_TRUE(Application::Instance().QuitRequested());
    EXPECT_TRUE(std::filesystem::exists(dir / "save.json"));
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
