/*
 * Plays the daily missions inside the running game, through finished levels, debug commands and a
 * restart. Results are read from the JSON state dump and from the save, which the tests also edit
 * to set up a case. The clock offset is static and would reach later tests, so the fixture sets it
 * back to zero.
 */
#include "engine/debug/CommandRegistry.h"
#include "game/core/StateDump.h"
#include "game/daily/DailyManager.h"
#include "game/daily/GameClock.h"
#include "tests/game_core/GameFixture.h"

#include <nlohmann/json.hpp>

namespace vorlin {
namespace {

class DailyScene : public testing::GameFixture {
protected:
    void TearDown() override {
        GameClock::SetClockOffsetHours(0);
        GameFixture::TearDown();
    }
    // Parses a new dump on each call, so a kept result is a snapshot that later changes do not
    // touch.
    nlohmann::json Daily() { return nlohmann::json::parse(StateDump::Json())["daily"]; }
};

TEST_F(DailyScene, FinishingLevelsAdvancesTheMissionAndClaimingPaysIntoTheCoinMission) {
    StartGame();
    // At level 0 the first mission is finishing two levels, which the loop below completes
    // exactly. The set is dropped afterwards so that it is drawn for this level.
    save().LevelIdx = 0;
    save().dailyMissions.reset();
    ASSERT_NE(DailyManager::Instance, nullptr);
    for (int i = 0; i < 2; ++i) {
        gc().StartLevel(false);
        gc().LevelComplete(12.0f);
    }
    nlohmann::json d = Daily();
    ASSERT_EQ(d["missions"].size(), 3u);
    EXPECT_EQ(d["missions"][0]["goal"], 0);
    EXPECT_EQ(d["missions"][0]["progress"], 2);
    EXPECT_TRUE(d["missions"][0]["complete"]);

    auto& set = *save().dailyMissions;
    // The other two missions are drawn, so a coin mission may be absent; -1 then skips its checks.
    int coinMission = -1;
    for (int i = 0; i < 3; ++i)
        if (set[size_t(i)].Mission.Goal == int(DailyMissionGoal::EarnXCoins)) coinMission = i;
    const int earnedBefore = coinMission >= 0 ? set[size_t(coinMission)].progress : 0;
    const int before = save().CurrencyAmount;
    ASSERT_TRUE(CommandRegistry::Instance().Execute("ClaimDailyMission 0"));
    EXPECT_EQ(save().CurrencyAmount, before + 100);
    EXPECT_TRUE(Daily()["missions"][0]["claimed"]);
    if (coinMission >= 0) {
        // The mission's own reward of 100 counts as earned coins.
        EXPECT_EQ(set[size_t(coinMission)].progress, earnedBefore + 100);
    }

    // The claim was saved: a restart reads the same set back.
    const auto start = save().dailyMissionsStart;
    Application::Instance().Reset();
    StartGame();
    ASSERT_TRUE(save().dailyMissions);
    EXPECT_TRUE((*save().dailyMissions)[0].claimed);
    // Compared in whole seconds, so a fraction lost in the stored time does not matter.
    EXPECT_EQ(save().dailyMissionsStart.UtcTicks() / DateTime::TicksPerSecond,
              start.UtcTicks() / DateTime::TicksPerSecond);
}

TEST_F(DailyScene, ClockOffsetGivesANewSetAndSettingItBackKeepsIt) {
    StartGame();
    nlohmann::json first = Daily();
    (*save().dailyMissions)[0].progress = 1;
    // One hour more than the 24-hour period, so the first set has run out.
    ASSERT_TRUE(CommandRegistry::Instance().Execute("SetClockOffset 25"));
    nlohmann::json second = Daily();
    EXPECT_NE(first["missionsStart"], second["missionsStart"]);
    EXPECT_EQ(second["missions"][0]["progress"], 0);
    (*save().dailyMissions)[0].progress = 1;
    // The device clock put back does not bring the old set nor a new one.
    ASSERT_TRUE(CommandRegistry::Instance().Execute("SetClockOffset 0"));
    nlohmann::json third = Daily();
    EXPECT_EQ(third["missionsStart"], second["missionsStart"]);
    // The mark written into the second set is still there, so this is that set and not a new one
    // with the same start.
    EXPECT_EQ(third["missions"][0]["progress"], 1);
}

}  // namespace
}  // namespace vorlin
