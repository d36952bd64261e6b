/*
 * Runs the started game with its publisher shell and checks the push item, the feedback panel and
 * the exit dialog. The tests set the conditions through Settings, KxChannel and the installed
 * platform, act through KxManager or the back button, and read the result from KxManager or from
 * the calls the desktop platform recorded.
 */
#include "GameFixture.h"
#include "engine/io/Settings.h"
#include "game/publisher/KxChannel.h"
#include "game/publisher/KxManager.h"
#include "game/ui/UIController.h"

using namespace vorlin;

namespace {

class Shell : public vorlin::testing::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        Settings::Reload();
        // A fresh platform goes in before StartGame, so the shell starts against it and not
        // against one left by an earlier test.
        Kx::SetPlatform(std::make_unique<Kx::DesktopKxPlatform>());
        KxChannel::Instance().isPingCe = false;
        StartGame();
        ASSERT_NE(KxManager::Instance, nullptr);
    }
    void TearDown() override {
        // KxChannel is a singleton, so a value left here would reach tests of other fixtures too.
        KxChannel::Instance().isPingCe = false;
        GameFixture::TearDown();
    }
    KxManager& kx() { return *KxManager::Instance; }
};

TEST_F(Shell, ThePushItemShowsOnlyWhenAskedAvailableAndNotInAReviewBuild) {
    struct Case {
        bool show, available, review, visible;
    };
    // The first row is the one visible case; each of the others flips a single input of it, so
    // each condition is shown to hide the item on its own.
    for (const Case c : {Case{true, true, false, true}, Case{false, true, false, false},
                         Case{true, false, false, false}, Case{true, true, true, false}}) {
        SCOPED_TRACE(::testing::Message() << c.show << c.available << c.review);
        Settings::SetBool("Desktop.HasPushItem", c.available);
        KxChannel::Instance().isPingCe = c.review;
        kx().ShowPushItem(c.show);
        EXPECT_EQ(kx().PushItemVisible(), c.visible);
        EXPECT_EQ(kx().pushItem->activeSelf(), c.visible);
    }
}

TEST_F(Shell, TheBackKeyClosesTheFeedbackPanelBeforeAnythingElse) {
    kx().ShowVivoFeedback();
    ASSERT_TRUE(kx().FeedbackShown());
    UIController::Instance->HandleBackButton();
    EXPECT_FALSE(kx().FeedbackShown());
    EXPECT_FALSE(kx().showQuitGame);  // the same press does not also open the quit dialog
    UIController::Instance->HandleBackButton();
    EXPECT_TRUE(kx().showQuitGame);
}

TEST_F(Shell, TheSdkExitDialogReplacesOursWhereTheChannelHasOne) {
    // Only the answer about exit support changes. The calls are still recorded by the desktop
    // platform, which is how the loop below finds them.
    struct ExitingSdk : Kx::DesktopKxPlatform {
        bool isSupportExit() override { return true; }
    };
    // Swapped in after the game has started, so the back button has to ask the platform that is
    // current at the press.
    Kx::SetPlatform(std::make_unique<ExitingSdk>());
    UIController::Instance->HandleBackButton();
    EXPECT_FALSE(kx().showQuitGame);
    EXPECT_FALSE(kx().quitObj->activeSelf());
    bool exitOpened = false, exitAd = false;
    for (const auto& call : Desk().Calls()) {
        exitOpened |= call.method == "openExitGame";
        exitAd |= call.method == "openAd" && call.a == "exit_game";
    }
    EXPECT_TRUE(exitOpened);
    EXPECT_TRUE(exitAd);
}

}  // namespace
