// The daily-missions and daily-rewards popups, played from the start screen's buttons with taps,
// videos and the back key.
#include <nlohmann/json.hpp>

#include "engine/debug/CommandRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/StateDump.h"
#include "game/daily/DailyManager.h"
#include "game/daily/DailyMissionPopup.h"
#include "game/daily/DailyRewardPopup.h"
#include "game/daily/GameClock.h"
#include "game/shop/NewSkinPopUp.h"
#include "game/shop/ShopManager.h"
#include "game/shop/SkinPhotoBooth.h"
#include "game/ui/CustomButton.h"
#include "game/ui/RewardPopups.h"
#include "game/ui/StartMenu.h"
#include "game/ui/UiText.h"
#include "tests/ui_game/ScreensFixture.h"

namespace vorlin::testing {
namespace {

// Adds what the daily popups need to the screens fixture: a start at a chosen level, a movable
// clock and access to the live missions and menu entries.
class DailyPopupsTest : public ScreensFixture {
protected:
    void TearDown() override {
        // The offset is set through a static call and would outlast the test, leaving the next one
        // hours or days ahead, so it goes back to zero before the base fixture is torn down.
        GameClock::SetClockOffsetHours(0);
        ScreensFixture::TearDown();
    }
    // The level is written after the game has started, so the start screen is shown again to build
    // its menu for that level. A failed ASSERT in here leaves this helper but not the test that
    // called it.
    void StartAtLevel(int level) {
        StartGame();
        save().LevelIdx = level;
        ui().ShowScreen(ScreenType::StartScreen, false, false);
        Seconds(0.5f);
        ASSERT_NE(refs().Menu, nullptr);
        ASSERT_NE(refs().Menu->Find("dailyMissions"), nullptr);
    }
    void ClockOffsetHours(double hours) {
        // Goes through the debug command, so a refused command fails here and not in some later
        // check.
        ASSERT_TRUE(CommandRegistry::Instance().Execute("SetClockOffset " + std::to_string(hours)));
        Seconds(1.2f);  // the start screen's marks look again once a second
    }
    // Hands out the live list, so tests change progress by writing through it. It is fetched anew
    // on each use with the clock's time at that moment.
    std::vector<DailyMissionProgression>& Missions() {
        DailyManager& d = *DailyManager::Instance;
        return d.missions->Get(save(), d.Now());
    }
    // The id must name an entry of the menu, as the result of Find is dereferenced at once.
    StartMenu::Entry& Menu(const char* id) { return *refs().Menu->Find(id); }
    static bool Mark(const GameObject* mark) { return Shown(mark); }
};

TEST_F(DailyPopupsTest, AClaimedMissionPaysOnceAndTheBackKeyWaitsForItsCoins) {
    // With no video ready the skip buttons stay hidden, which leaves claiming as the one way to be
    // paid in this test.
    Settings::SetBool("Desktop.AdsNeverReady", true);
    StartAtLevel(3);
    ASSERT_EQ(Missions().size(), 3u);
    EXPECT_FALSE(Mark(Menu("dailyMissions").mark));
    Missions()[0].progress = Missions()[0].Mission.Objective + 5;  // over-achieved
    Seconds(1.2f);
    EXPECT_TRUE(Mark(Menu("dailyMissions").mark));

    Tap(Menu("dailyMissions").button->gameObject());
    DailyMissionPopup& p = *DailyMissionPopup::Instance;
    ASSERT_TRUE(p.Shown());
    EXPECT_FALSE(Shown(refs().StartScreen)) << "the start screen makes way";
    Seconds(0.5f);
    MissionTile& row = *p.Missions[0];
    const int objective = Missions()[0].Mission.Objective;
    // Progress stands 5 above the objective, yet the row shows the objective on both sides of the
    // slash: the text is capped, not the stored progress.
    EXPECT_EQ(row.ProgressionText->text(), std::to_string(objective) + "/" + std::to_string(objective));
    EXPECT_TRUE(Shown(row.ClaimButton));
    EXPECT_FALSE(Shown(p.Missions[1]->ClaimButton));
    EXPECT_FALSE(Shown(p.Missions[1]->SkipButton)) << "no video is ready";
    // The missions were drawn a few seconds ago, so the timer to the next set reads just under 24
    // hours.
    EXPECT_NE(p.NextMissionTimer->text().find("23:59:"), std::string::npos) << p.NextMissionTimer->text();

    const int before = save().CurrencyAmount;
    Tap(row.ClaimButton->gameObject());
    EXPECT_EQ(save().CurrencyAmount, before + 100);
    EXPECT_TRUE(Missions()[0].claimed);
    EXPECT_FALSE(Shown(row.ClaimButton));
    EXPECT_TRUE(Shown(row.CheckPicto));
    EXPECT_EQ(p.ProgressionText->text(), "1/3");
    // Closing while the coins fly is refused, by the cross and by the back key.
    PressBack();
    EXPECT_TRUE(p.Shown());
    Tap(p.CrossButton->gameObject());
    EXPECT_TRUE(p.Shown());
    // A second is enough for the coins to land, after which the same back key that was refused
    // above closes the popup.
    Seconds(1.0f);
    Tap(row.ClaimButton->gameObject());  // hidden: nothing more is paid
    EXPECT_EQ(save().CurrencyAmount, before + 100);
    PressBack();
    EXPECT_FALSE(p.Shown());
    EXPECT_TRUE(Shown(refs().StartScreen));
    EXPECT_FALSE(ui().InMenu) << "tap to play works again";
    EXPECT_FALSE(Mark(Menu("dailyMissions").mark));
}

TEST_F(DailyPopupsTest, AfterALevelAClaimableMissionComesUpByItselfOnceInThirtySeconds) {
    Settings::SetBool("Desktop.AdsNeverReady", true);
    StartAtLevel(3);
    Missions()[1].progress = Missions()[1].Mission.Objective;
    // The last argument tells the start screen that a level has just ended, and this is what lets
    // the popup come up without a tap.
    ui().ShowScreen(ScreenType::StartScreen, false, true);  // back from a level
    DailyMissionPopup& p = *DailyMissionPopup::Instance;
    ASSERT_TRUE(p.Shown());
    EXPECT_TRUE(Shown(p.Missions[1]->ClaimButton));
    PressBack();
    EXPECT_FALSE(p.Shown());
    EXPECT_TRUE(Shown(Menu("dailyMissions").button)) << "closing leads to the menu";
    EXPECT_TRUE(Mark(Menu("dailyMissions").mark));
    // The same call as before, with the mission still claimable and its mark still lit, so the
    // recent dismissal is the one thing that holds the popup back.
    ui().ShowScreen(ScreenType::StartScreen, false, true);
    EXPECT_FALSE(p.Shown()) << "dismissed less than 30 s ago";
    Tap(Menu("dailyMissions").button->gameObject());
    Seconds(0.3f);
    EXPECT_TRUE(p.Shown()) << "the button opens it at any time";
}

TEST_F(DailyPopupsTest, ThreeSkippedMissionsOpenTheGiftWhichUnlocksItsSkin) {
    Settings::SetBool("Desktop.AdsNeverReady", false);
    StartAtLevel(3);
    ASSERT_TRUE(save().dailyMissionsGift);
    // Copied out now, because the name is compared after the gift has been claimed and the save
    // may have moved on by then.
    const std::string gift = *save().dailyMissionsGift;
    Tap(Menu("dailyMissions").button->gameObject());
    DailyMissionPopup& p = *DailyMissionPopup::Instance;
    ASSERT_TRUE(p.Shown());
    EXPECT_TRUE(Shown(p.GiftBGPicto));
    EXPECT_TRUE(Shown(p.RarityBox));
    EXPECT_FALSE(Shown(p.ClaimGiftButton));
    const int before = save().CurrencyAmount;
    // Skipping pays the same 100 coins as claiming, so three rounds make the 300 checked below.
    // The third one also brings up the gift button.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(Shown(p.Missions[i]->SkipButton));
        Tap(p.Missions[i]->SkipButton->gameObject());
        EXPECT_FALSE(Missions()[size_t(i)].claimed) << "only a watched video claims";
        Seconds(1.0f);  // the video plays to its end
        // The video may have ended by itself within the second, so the overlay is closed only if
        // it is still there.
        if (Desk().CurrentOverlay()) Desk().SkipOrClose();
        Seconds(1.1f);
        EXPECT_TRUE(Missions()[size_t(i)].claimed);
    }
    EXPECT_EQ(save().CurrencyAmount, before + 300);
    ASSERT_TRUE(Shown(p.ClaimGiftButton));
    // The gift is paid for with a video too, hence the same wait and close before its skin is
    // looked for.
    Tap(p.ClaimGiftButton->gameObject());
    Seconds(1.0f);
    if (Desk().CurrentOverlay()) Desk().SkipOrClose();
    Seconds(0.5f);
    ASSERT_NE(NewSkinPopUp::Instance, nullptr);
    EXPECT_TRUE(NewSkinPopUp::Instance->IsShown());
    EXPECT_EQ(NewSkinPopUp::Instance->ShownSkin(), gift);
    PressBack();  // the new skin first
    EXPECT_FALSE(NewSkinPopUp::Instance->IsShown());
    EXPECT_TRUE(p.Shown());
    EXPECT_TRUE(Shown(p.ClaimedBG));
    EXPECT_FALSE(Shown(p.ClaimGiftButton));
    EXPECT_FALSE(p.IsRewardToClaim());
    PressBack();
    EXPECT_FALSE(p.Shown());
    EXPECT_EQ(ui().CurrentScreen(), ScreenType::StartScreen);
}

TEST_F(DailyPopupsTest, RewardDaysAreClaimedInOrderAndADayOnceOfferedStaysOpen) {
    StartAtLevel(4);
    DailyRewardPopup& p = *DailyRewardPopup::Instance;
    EXPECT_FALSE(Mark(Menu("dailyRewards").mark)) << "a fresh cycle opens two minutes later";
    // 0.05 hours are 3 minutes, just past the two minutes that a fresh cycle waits before its
    // first day opens.
    ClockOffsetHours(0.05);
    EXPECT_TRUE(Mark(Menu("dailyRewards").mark));

    Tap(Menu("dailyRewards").button->gameObject());
    ASSERT_TRUE(p.Shown());
    Seconds(0.6f);
    EXPECT_TRUE(p.Tiles[0]->Claimable);
    EXPECT_FALSE(p.Tiles[1]->Claimable);
    EXPECT_FALSE(Shown(p.CrossButton)) << "claiming shows it";
    EXPECT_TRUE(Shown(p.NextRewardButton));
    EXPECT_EQ(p.Tiles[0]->DayText->text(), UiText::Get("Today"));
    int coins = save().CurrencyAmount;
    Tap(p.Tiles[1]->Button->gameObject());  // a later day: only the press
    EXPECT_EQ(save().CurrencyAmount, coins);
    // The button claims the open day without its tile being tapped; day 1 pays 300 coins and day 2
    // further down pays 1500.
    Tap(p.NextRewardButton->gameObject());
    EXPECT_EQ(save().CurrencyAmount, coins + 300);
    EXPECT_TRUE((*save().DailyRewards)[0].Claimed);
    EXPECT_TRUE(Shown(p.Tiles[0]->Check));
    EXPECT_FALSE(Shown(p.NextRewardButton));
    PressBack();
    EXPECT_TRUE(p.Shown()) << "its coins are still flying";
    Seconds(1.0f);
    EXPECT_TRUE(Shown(p.CrossButton));
    Tap(p.CrossButton->gameObject());
    EXPECT_FALSE(p.Shown());
    EXPECT_FALSE(Mark(Menu("dailyRewards").mark));

    // Two days after the start day 2 and day 3 are both open; claiming day 2 moves the last
    // claim to now, yet the popup keeps day 3 open until it is taken.
    ClockOffsetHours(48.02);
    ASSERT_TRUE(OfflineEarningPopUp::Instance && OfflineEarningPopUp::Instance->Shown()) << "two days away";
    // The jump in time also counts as time away, and the earnings popup has to be closed before
    // the menu button can be tapped.
    PressBack();  // collects the coins earned meanwhile
    Seconds(1.5f);
    EXPECT_TRUE(Mark(Menu("dailyRewards").mark));
    Tap(Menu("dailyRewards").button->gameObject());
    Seconds(0.6f);
    EXPECT_TRUE(p.Tiles[1]->Claimable);
    EXPECT_TRUE(p.Tiles[2]->Claimable);
    // Read again because the offline earnings have changed the balance since the first reading.
    coins = save().CurrencyAmount;
    Tap(p.NextRewardButton->gameObject());
    EXPECT_EQ(save().CurrencyAmount, coins + 1500);
    Seconds(1.1f);
    EXPECT_TRUE(p.Tiles[2]->Claimable);
    EXPECT_TRUE(Shown(p.NextRewardButton));
    // Taken before the claim: claiming the last day replaces the whole cycle, and index 2 would
    // then belong to the new one.
    const std::optional<std::string> skin = (*save().DailyRewards)[2].SkinGift;
    const DateTime claimedAt = DailyManager::Instance->Now();
    Tap(p.NextRewardButton->gameObject());
    // The finished cycle gives way to a new one whose first day opens a day later.
    EXPECT_FALSE((*save().DailyRewards)[0].Claimed);
    // The new start lies 24 hours, or 86400 seconds, after the claim. Five seconds of slack cover
    // the clock running on between reading the time and the tap.
    EXPECT_NEAR(save().dailyRewardStart.SecondsSince(claimedAt), 86400.0, 5.0);
    EXPECT_FALSE(p.Tiles[0]->Claimable);
    EXPECT_FALSE(Shown(p.NextRewardButton));
    if (skin) {
        ASSERT_NE(NewSkinPopUp::Instance, nullptr);
        EXPECT_EQ(NewSkinPopUp::Instance->ShownSkin(), *skin);
        // The new-skin popup lies on top and takes the first back; without this press the next one
        // would leave the rewards popup open. A cycle without a skin on day 3 skips it.
        PressBack();
    }
    PressBack();
    EXPECT_FALSE(p.Shown());
    const nlohmann::json daily = nlohmann::json::parse(StateDump::Json())["daily"];
    EXPECT_EQ(daily["popups"]["rewardTilesClaimable"], nlohmann::json::parse("[false,false,false]"));
}

TEST_F(DailyPopupsTest, TheStartScreenLookingAtTheRewardsLeavesThePhotoBoothAlone) {
    StartAtLevel(4);
    ShopManager& shop = *ShopManager::Instance;
    SkinObject* skin = shop.CharacterSkinNamed("Viking");
    ASSERT_NE(skin, nullptr);
    // Puts a known skin in the booth, so that any skin drawn by the two calls below would replace
    // its name.
    SkinPhotoBooth::Instance->Display3DSkin(*skin, Color::White(), Skin3DDiplayMode::Fiesta);
    DailyRewardPopup::Instance->IsRewardToClaim(true);
    ui().ShowScreen(ScreenType::StartScreen, false, true);
    EXPECT_EQ(SkinPhotoBooth::Instance->Shown(), "Viking");
}

}  // namespace
}  // namespace vorlin::testing
