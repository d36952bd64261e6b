// The end screen: the won reveal and the collect button's routes on a table of save states, the
// five-fold collect, and the failed form's revive countdown and count on real time.
#include <cmath>

#include "engine/core/DateTime.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/daily/DailyMissionPopup.h"
#include "game/publisher/KxManager.h"
#include "game/ui/CollectButton.h"
#include "tests/ui_game/ScreensFixture.h"

namespace vorlin::testing {
namespace {

using EndScreenTest = ScreensFixture;

// Plays a level (from the start screen) and wins it with a score.
void WinWith(ScreensFixture& f, UIController& ui, GameController& gc, float score) {
    // The three calls run without a frame between them. Callers set the save state beforehand and
    // let the time pass afterwards, which is when the end screen and its reveal come.
    ui.OnStartScreenClicked(false);
    ui.OnSuperPowerClose();
    gc.LevelComplete(score);
    (void)f;
}

// A row sets the save as it stands before the win and names the button, route and screen expected
// after it. Times are checked on the way, so a change to a delay in the end screen shows up here
// as well.
TEST_F(EndScreenTest, TheCollectButtonRoutesOnTheSaveState) {
    struct Case {
        const char* name;
        int levelIdx;  // before the win (the win adds one)
        int keys;
        // The value -1 becomes 0 in the reveal, which counts as a reset and brings the new-skin
        // offer; 0 becomes 1 and brings none.
        int giftRatio;  // before the win (the reveal adds one)
        // Compared with the level after the win. From index 5 the win leads to 6: with 0 stored,
        // six levels have gone by and the bonus level is due; with 3 stored, three have gone by
        // and it is not.
        int lastBonusLevel;
        bool lockableSkin;
        bool videos;
        CollectButtonType look;
        // When this is false no collect button appears, so the look in that row goes unchecked and
        // the route comes without a tap.
        bool lookShown;
        const char* route;
        // The bonus level and new-skin offers keep the end screen, as their popups come up over
        // it; the chest room and the start screen replace it.
        ScreenType screen;
    };
    const Case cases[] = {
        {"plain collect", 0, 0, 0, 0, false, true, CollectButtonType::Classic, true, "StartScreen",
         ScreenType::StartScreen},
        {"video collect from level 2", 1, 0, 0, 0, false, true, CollectButtonType::Ad, true, "StartScreen",
         ScreenType::StartScreen},
        {"no video, plain collect", 3, 0, 0, 0, false, false, CollectButtonType::Classic, true, "StartScreen",
         ScreenType::StartScreen},
        {"three keys and a skin to win: chest room", 7, 3, 0, 0, true, true, CollectButtonType::ChestRoom,
         true, "ChestRoom", ScreenType::ChestRoom},
        {"three keys, nothing to win", 0, 3, 0, 0, false, true, CollectButtonType::Classic, true,
         "StartScreen", ScreenType::StartScreen},
        {"bonus level due", 5, 0, 0, 0, false, true, CollectButtonType::Ad, true, "BonusLevelOffer",
         ScreenType::EndScreen},
        {"bonus level proposed three levels ago", 5, 0, 0, 3, false, true, CollectButtonType::Ad, true,
         "StartScreen", ScreenType::StartScreen},
        {"bonus level due without its video", 5, 0, 0, 0, false, false, CollectButtonType::Classic, true,
         "StartScreen", ScreenType::StartScreen},
        {"gift counter reset: new-skin offer", 3, 0, -1, 0, false, true, CollectButtonType::Classic, false,
         "NewSkinOffer", ScreenType::EndScreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Application::Instance().Reset();
        Tweens::Reset();
        Settings::SetBool("Desktop.AdsNeverReady", !c.videos);
        std::string offered;
        bool bonusPopup = false;
        std::filesystem::remove(dir / "save.json");
        StartGame();
        // The shop installs itself with the scene; this test stands in for it.
        ui().shopHooks.HasLockedSkinForChestRoom = [&c] { return c.lockableSkin; };
        // One skin name is known here, and the save below names the same one as the next gift, so
        // the offer has something to show.
        ui().shopHooks.SkinExists = [](const std::string& n) { return n == "Yeti"; };
        ui().shopHooks.ShowEndLevelSkinPopup = [&offered](const std::string& n) { offered = n; };
        ui().bonusHooks.ShowBonusLevelPopup = [&bonusPopup] { bonusPopup = true; };
        // Empty but set on purpose: a missing hook would send the chest room route on to the start
        // screen, as the next test shows.
        ui().chestRoomHooks.Show = [] {};
        save().LevelIdx = c.levelIdx;
        save().KeyAmount = c.keys;
        save().GiftRatio = c.giftRatio;
        save().LastBonusLevel = c.lastBonusLevel;
        save().nextProgressionGift = "Yeti";
        // Noted before the win, because the check is on the change: reaching the end screen takes
        // exactly one off the cooldown.
        const int cooldown = save().RVMultCooldown;
        // Clears any route left from starting the game, so that the one checked at the end must
        // come from this win.
        ui().LastRoute.clear();
        WinWith(*this, ui(), gc(), 37.0f);
        // Stops 0.1 s short of the 3 s wait and then steps 0.2 s over it, so that both an early
        // and a late end screen fail.
        Seconds(2.9f);
        EXPECT_EQ(ui().CurrentScreen(), ScreenType::GameScreen)
            << "a score above 3 waits 3 s for the end screen";
        Seconds(0.2f);
        EXPECT_EQ(ui().CurrentScreen(), ScreenType::EndScreen);
        EXPECT_EQ(save().RVMultCooldown, cooldown - 1);
        Seconds(1.7f);  // the reveal ends at 1.6 s
        CollectButton& collect = *refs().Collect;
        EXPECT_EQ(Shown(&collect), c.lookShown);
        if (c.lookShown) {
            EXPECT_EQ(collect.Type, c.look);
            if (c.look == CollectButtonType::Ad) {
                ASSERT_TRUE(Shown(refs().NoThanksForRVMultiplyObject));
                // Taps the refusal and not the button itself, since a watched video would pay five
                // times 37 and break the shared check for 37 coins.
                Tap(refs().NoThanksForRVMultiplyObject->gameObject());  // refuse the video: plain amount
            } else {
                Tap(collect.gameObject());
            }
        }
        // Refusing the video shows an interstitial; close it as a player would, before the route.
        Seconds(1.2f);
        if (Desk().CurrentOverlay()) Desk().SkipOrClose();
        Seconds(0.8f);
        EXPECT_EQ(ui().LastRoute, c.route);
        EXPECT_EQ(ui().CurrentScreen(), c.screen);
        // The same amount holds in all rows: for plain and refused collects, and for the new-skin
        // row, where nothing is tapped at all.
        EXPECT_EQ(save().CurrencyAmount, 37);
        EXPECT_EQ(bonusPopup, std::string(c.route) == "BonusLevelOffer");
        if (std::string(c.route) == "BonusLevelOffer") {
            // The level after the win is stored, here 5 + 1 = 6, and the distance to the next
            // bonus level is counted from it.
            EXPECT_EQ(save().LastBonusLevel, c.levelIdx + 1);
        }
        EXPECT_EQ(offered, std::string(c.route) == "NewSkinOffer" ? "Yeti" : "");
        EXPECT_FALSE(gc().IsBonusLevel);
    }
}

// An offer whose popup is not in the game goes on to the start screen, which the player can leave
// by a tap; it never leaves the end screen empty.
TEST_F(EndScreenTest, AnOfferWithoutItsPopupGoesOnToAPlayableStartScreen) {
    // The rows meet the bonus level, new-skin and chest room conditions in turn, with the three
    // hooks left null, and all must end on the same playable start screen.
    struct Case {
        const char* name;
        int giftRatio, keys;
    };
    for (const Case& c : {Case{"bonus level due", 0, 0}, Case{"gift counter reset: new-skin offer", -1, 0},
                          Case{"three keys and a skin to win, no chest room", 0, 3}}) {
        SCOPED_TRACE(c.name);
        Application::Instance().Reset();
        Tweens::Reset();
        std::filesystem::remove(dir / "save.json");
        StartGame();
        ui().shopHooks.SkinExists = [](const std::string& n) { return n == "Yeti"; };
        ui().shopHooks.ShowEndLevelSkinPopup = nullptr;
        ui().bonusHooks.ShowBonusLevelPopup = nullptr;
        ui().chestRoomHooks.Show = nullptr;
        // True for all rows, but it matters in the last one alone, where three keys are held as
        // well.
        ui().shopHooks.HasLockedSkinForChestRoom = [] { return true; };
        save().KeyAmount = c.keys;
        save().LevelIdx = 5;
        save().GiftRatio = c.giftRatio;
        save().nextProgressionGift = "Yeti";
        WinWith(*this, ui(), gc(), 37.0f);
        Seconds(4.8f);
        // In the new-skin row the button may not be shown, so it is tapped only if it is there.
        if (Shown(refs().Collect)) Tap(refs().Collect->gameObject());
        // The loop is bounded, so an overlay that never closes ends in a failed check and not in a
        // hang.
        for (int i = 0; i < 600 && Desk().CurrentOverlay(); ++i) Frame();  // the five-fold video
        Seconds(2.0f);
        EXPECT_EQ(ui().CurrentScreen(), ScreenType::StartScreen);
        EXPECT_EQ(ui().LastRoute, "StartScreen");
        Seconds(1.0f);
        // The first win of the day brings the daily missions up over the menu: closed first.
        if (DailyMissionPopup::Instance && DailyMissionPopup::Instance->Shown()) PressBack();
        // Half the width and 0.6 of the height is a spot on the screen itself and not a named
        // control, as when a player taps to play.
        TapAt(glm::vec2(Screen::width() * 0.5f, Screen::height() * 0.6f));
        Seconds(0.5f);
        EXPECT_EQ(ui().CurrentScreen(), ScreenType::GameScreen);
        EXPECT_TRUE(gc().IsLevelPlaying);
    }
}

TEST_F(EndScreenTest, RefusingTheFiveFoldVideoCollectsThePlainAmountThenShowsTheInterstitial) {
    StartGame();
    save().LevelIdx = 3;
    WinWith(*this, ui(), gc(), 37.0f);
    Seconds(4.8f);
    // Index 3 with videos ready gives the video button. This is asserted first, because with the
    // plain button the back key would collect without any ad.
    ASSERT_EQ(refs().Collect->Type, CollectButtonType::Ad);
    Desk().ClearCalls();
    ui().HandleBackButton();  // the back key refuses the video as the control would
    EXPECT_TRUE(Logged("Try To Close EndScreen"));
    EXPECT_EQ(CountAdCalls("openAd", "level_fail"), 1);
    Seconds(2.0f);
    EXPECT_EQ(save().CurrencyAmount, 37);
}

TEST_F(EndScreenTest, AFiveFoldCollectPaysFiveTimesWithTwentyCoinsAndRoutesAfterOnePointThreeSeconds) {
    StartGame();
    save().LevelIdx = 3;
    WinWith(*this, ui(), gc(), 37.0f);
    Seconds(4.8f);
    ASSERT_EQ(refs().Collect->Type, CollectButtonType::Ad);
    Tap(refs().Collect->gameObject());
    ASSERT_TRUE(Desk().CurrentOverlay().has_value()) << "the video plays";
    // At most 120 frames are allowed for the video, and it is left to end by itself, since closing
    // it early might not count as watched.
    for (int i = 0; i < 120 && Desk().CurrentOverlay(); ++i) Frame();  // the 0.5 s video ends watched
    ASSERT_FALSE(Desk().CurrentOverlay().has_value());
    EXPECT_EQ(ui().FlyingCoins.size(), 20u);
    Seconds(0.4f);
    // Five times the score of 37 is 185. The twenty coins above mark the five-fold route, where a
    // plain collect has thirty.
    EXPECT_EQ(save().CurrencyAmount, 185);
    EXPECT_EQ(refs().CoinRewardText->text(), "+185");
    Seconds(0.85f);  // 1.25 s after the answer: not routed yet
    EXPECT_EQ(ui().CurrentScreen(), ScreenType::EndScreen);
    // Brings the time since the answer from 1.25 s to 1.35 s, so the change of screen is pinned
    // between the two, around 1.3 s.
    Seconds(0.1f);
    EXPECT_EQ(ui().CurrentScreen(), ScreenType::StartScreen);
    EXPECT_TRUE(ui().FlyingCoins.empty());
}

TEST_F(EndScreenTest, AScoreOfZeroPaysNothingWithThirtyCoinsAndNoTopPercent) {
    StartGame();
    WinWith(*this, ui(), gc(), 0.0f);
    Seconds(4.8f);
    EXPECT_EQ(refs().CoinRewardText->text(), "+0");
    // A score of 0 falls in the tier without a percentage, as do scores up to 100, so the panel is
    // left out.
    EXPECT_FALSE(Shown(refs().ScorePanelRoot));
    Tap(refs().Collect->gameObject());
    // The coins fly even though nothing is paid; their number follows the kind of collect and not
    // the amount.
    EXPECT_EQ(ui().FlyingCoins.size(), 30u);
    Seconds(2.0f);
    EXPECT_EQ(save().CurrencyAmount, 0);
}

TEST_F(EndScreenTest, TopPercentTiersAndHighScore) {
    StartGame();
    struct Case {
        float score;
        float percent;
    };
    // The scores sit at the edges of the tiers: 100 still gives nothing while 101 gives 50, and
    // 300 stays at 5 while 301 gives 1.
    for (const Case& c :
         {Case{100, 0}, Case{101, 50}, Case{201, 25}, Case{251, 5}, Case{300, 5}, Case{301, 1}})
        EXPECT_FLOAT_EQ(ui().TopPercentFor(c.score), c.percent) << c.score;
    save().HighScore = 120;
    WinWith(*this, ui(), gc(), 137.6f);
    Seconds(4.3f);
    // The score of 137.6 beats the stored 120 and is cut down to 137, not rounded up to 138. It
    // lies between 101 and 201, hence the 50 in the panel.
    EXPECT_EQ(save().HighScore, 137);
    EXPECT_NE(refs().HighScoreText->text().find("137"), std::string::npos);
    EXPECT_EQ(refs().ScorePanelText->text(), "前50%");  // the Chinese table's "Top {0}%"
}

TEST_F(EndScreenTest, ReviveCountdownRunsOnRealTimeAndOffersTapToContinueAfterIt) {
    StartGame();
    ui().OnStartScreenClicked(false);
    Frame();
    gc().LevelFailed();
    Frame();
    ASSERT_TRUE(Shown(refs().ReviveWidget));
    EXPECT_EQ(ui().ReviveTextValue, "复活?");
    // On scaled time the 7.1 s waited below would count as 0.355 s and the prompt would still be
    // up at the end.
    Time::SetTimeScale(0.05f);  // slow motion must not stretch the countdown
    Seconds(2.0f);
    EXPECT_FALSE(Shown(refs().NoThanksObject));
    Seconds(2.0f);  // the refusal shows once less than half the time is left
    EXPECT_TRUE(Shown(refs().NoThanksObject));
    Seconds(3.1f);
    EXPECT_FALSE(Shown(refs().ReviveWidget));
    EXPECT_FALSE(Shown(refs().TapToPlay));
    // The prompt goes first and the tap to continue follows about a second later, so there is a
    // moment with neither of them on screen.
    Seconds(1.1f);
    EXPECT_TRUE(Shown(refs().TapToPlay));
    Tap(refs().TapToPlay->gameObject());
    EXPECT_EQ(ui().CurrentScreen(), ScreenType::StartScreen);
    EXPECT_EQ(CountAdCalls("openAd", "game_win"), 1);
}

TEST_F(EndScreenTest, AWatchedReviveCountsThreeTwoOneOnRealTimeIntoARevivedRun) {
    StartGame();
    ui().OnStartScreenClicked(false);
    Frame();
    gc().LevelFailed();
    Frame();
    Tap(refs().ReviveButton->gameObject());
    ASSERT_TRUE(Desk().CurrentOverlay().has_value());
    Time::SetTimeScale(0.05f);
    std::vector<std::string> shown;
    // Runs for at most 300 frames and ends as soon as the level plays again, so a countdown that
    // stalls fails the check below.
    for (int i = 0; i < 60 * 5 && !gc().IsLevelPlaying; ++i) {
        Frame();
        // A text is noted only when it differs from the last one. The list therefore holds the
        // order of the texts, not how many frames they stayed.
        if (shown.empty() || shown.back() != ui().ReviveTextValue) shown.push_back(ui().ReviveTextValue);
    }
    // The prompt's own text comes first because it is still set while the video plays; the numbers
    // follow once it has been watched.
    EXPECT_EQ(shown, (std::vector<std::string>{"复活?", "<size=220>3</size>", "<size=220>2</size>",
                                               "<size=220>1</size>", "<size=200>冲!</size>"}));
    EXPECT_TRUE(gc().IsLevelPlaying);
    EXPECT_EQ(ui().CurrentScreen(), ScreenType::GameScreen);
    EXPECT_FALSE(Shown(refs().ReviveWidget));
    // The last word of the countdown stays for a moment into the revived run and has to be gone
    // after 0.6 s.
    Seconds(0.6f);
    EXPECT_FALSE(Shown(refs().ReviveText));

    // A second failure in the same run offers no revive.
    gc().LevelFailed();
    Frame();
    EXPECT_FALSE(Shown(refs().ReviveWidget));
    EXPECT_TRUE(Logged("Don't show revive, cause : Already used this run"));
}

TEST_F(EndScreenTest, AFailedReviveVideoLeadsToTapToContinueOneSecondLater) {
    // The video still opens and plays, but its answer comes back as not watched, which is a
    // different case from having no video at all.
    Settings::SetBool("Desktop.VideosFail", true);
    StartGame();
    ui().OnStartScreenClicked(false);
    Frame();
    gc().LevelFailed();
    Frame();
    Tap(refs().ReviveButton->gameObject());
    Seconds(0.6f);  // the video ends, not counted as watched
    EXPECT_TRUE(Logged("RV callback = False"));
    EXPECT_FALSE(Shown(refs().ReviveWidget));
    // Right after the refusal neither the prompt nor the tap to continue is up; the second check,
    // 1.1 s on, finds the latter.
    EXPECT_FALSE(Shown(refs().TapToPlay));
    Seconds(1.1f);
    EXPECT_TRUE(Shown(refs().TapToPlay));
    EXPECT_FALSE(gc().IsLevelPlaying);
}

TEST_F(EndScreenTest, APressWithNoVideoToShowKeepsTheCountdownGoing) {
    StartGame();
    ui().OnStartScreenClicked(false);
    Frame();
    gc().LevelFailed();
    Frame();
    ASSERT_TRUE(Shown(refs().ReviveWidget));
    // Set after the prompt is up, so that the press itself is what finds no video.
    Settings::SetBool("Desktop.AdsNeverReady", true);
    Tap(refs().ReviveButton->gameObject());
    EXPECT_EQ(KxManager::Instance->LastFloatText(), "暂无视频广告，请稍后重试!");
    // The press has neither ended nor restarted the countdown: the prompt goes away within this
    // wait and the tap to continue follows as usual.
    Seconds(7.5f);
    EXPECT_FALSE(Shown(refs().ReviveWidget)) << "the player is not left on a frozen countdown";
    Seconds(1.0f);
    EXPECT_TRUE(Shown(refs().TapToPlay));
}

}  // namespace
}  // namespace vorlin::testing

namespace vorlin::testing {
namespace {

// The stored day, 31, is compared with today's day of the month, so month and year play no part
// even though the date lies years back.
TEST_F(EndScreenTest, TheFirstWinOfADayComparesDaysOfTheMonthOnly) {
    StartGame();
    // The 31st of a month long past: no later day of a month is larger, so the flag stays clear.
    save().FirstTimeDailyMissionsShownToday = DateTime::FromParts(2020, 1, 31);
    WinWith(*this, ui(), gc(), 10.0f);
    // A score of 10 is above 3, so the end screen comes after 3 s and this wait goes just past it.
    // The stored date must then be unchanged, as the win did not count as the first of a day.
    Seconds(3.2f);
    EXPECT_FALSE(ui().ShowDailyMissionsForFirstTimeToday);
    EXPECT_EQ(save().FirstTimeDailyMissionsShownToday.Day(), 31);
}

}  // namespace
}  // namespace vorlin::testing
