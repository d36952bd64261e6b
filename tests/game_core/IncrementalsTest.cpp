// Incrementals: prices and bonuses from the data, upgrades in the save, the bucket they grow, and
// the coins offered for the time away.
#include <gtest/gtest.h>

#include <fstream>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/DateTime.h"
#include "engine/debug/CommandRegistry.h"
#include "game/core/Incrementals.h"
#include "game/core/StateDump.h"
#include "tests/game_core/GameFixture.h"

namespace vorlin::testing {
namespace {

TEST(IncrementalFormulas, PriceIsAPowerOfTheLevelCutToHundredsFromAThousand) {
    struct Case {
        float base, pow;
        int level, price;
    } cases[] = {
        {200, 1.6f, 0, 200},                                  // levels 0 and 1 cost the same
        {200, 1.6f, 1, 200},           {200, 1.6f, 2, 606},   // 606.29 rounded down
        {999.9f, 1.0f, 1, 999},                               // just under a thousand stays just under
        {1000, 1.0f, 1, 1000},         {300, 1.7f, 4, 3100},  // 3166.8 cut to a multiple of 100
        {1e6f, 4.0f, 9999, 999999999},                        // saturates instead of overflowing
    };
    for (const Case& c : cases) {
        Incremental inc;
        inc.BasePrice = c.base;
        inc.LevelPow = c.pow;
        EXPECT_EQ(IncrementalPrice(inc, c.level), c.price) << c.base << "^" << c.pow << " at " << c.level;
    }
}

TEST(IncrementalFormulas, BonusIsInterpolatedAndClampedToTheLevels) {
    Incremental inc;
    inc.MaxLevel = 10;
    inc.MinMultiplier = 1;
    inc.MaxMultiplier = 3;
    EXPECT_FLOAT_EQ(IncrementalBonusAtLevel(inc, 0), 1.0f);
    EXPECT_FLOAT_EQ(IncrementalBonusAtLevel(inc, 5), 2.0f);
    EXPECT_FLOAT_EQ(IncrementalBonusAtLevel(inc, 10), 3.0f);
    EXPECT_FLOAT_EQ(IncrementalBonusAtLevel(inc, 50), 3.0f);
    EXPECT_FLOAT_EQ(IncrementalBonusAtLevel(inc, -3), 1.0f);
}

TEST(IncrementalFormulas, OfflineEarningNeedsTheTriggerAndCapsTheHours) {
    IncrementalsConfig c;
    c.OfflineHoursTrigger = 2;
    c.OfflineMaxHours = 12;
    c.OfflineCoinPerHourBase = 10;
    struct Case {
        double hours;
        int level, amount;
    } cases[] = {
        {1.9, 5, -1},                 // too short
        {2.0, 5, -1},                 // exactly the trigger is not past it
        {5.0, 5, 250},  {5.0, 0, 0},  // level 0 still offers, 0 coins
        {1e9, 5, 600},                // a clock years ahead pays the cap only
        {-48.0, 5, -1},               // the clock went back: nothing, never a negative payout
    };
    for (const Case& k : cases) EXPECT_EQ(OfflineEarningFor(c, k.hours, k.level), k.amount) << k.hours;
    EXPECT_EQ(OfflineEarningFor(c, std::numeric_limits<double>::quiet_NaN(), 5), -1);
}

TEST(IncrementalData, ShippedFileLoadsAndBadNumbersAreClampedOrRefused) {
    IncrementalsConfig c;
    std::string error;
    ASSERT_TRUE(IncrementalsConfig::Load(c, error)) << error;
    ASSERT_GE(c.Incrementals.size(), 2u);

    ASSERT_TRUE(IncrementalsConfig::LoadFromText(
        R"({"OfflineMaxHours": 1e9, "Incrementals": [{"Name": "A", "MaxLevel": -4}, {"Name": "B"}]})", c,
        error));
    EXPECT_EQ(c.OfflineMaxHours, 720.0f);
    EXPECT_EQ(c.Incrementals[0].MaxLevel, 1);
    EXPECT_FALSE(IncrementalsConfig::LoadFromText(R"({"Incrementals": [{"Name": "A"}]})", c, error));
    EXPECT_FALSE(IncrementalsConfig::LoadFromText(R"({"OfflineMaxHours": "x"})", c, error));
    EXPECT_FALSE(IncrementalsConfig::LoadFromText("[[[", c, error));
}

class IncrementalsGame : public GameFixture {
protected:
    void TearDown() override {
        DateTime::SetClockOffsetSeconds(0);
        GameFixture::TearDown();
    }
    void WriteSave(const std::string& json) { std::ofstream(SavePath()) << json; }
};

TEST_F(IncrementalsGame, FirstReadGrowsTheListAndALevelBeyondTheMaximumIsClamped) {
    WriteSave(R"({"GameSave": {"LevelIdx": 3, "IncrementalLevels": [9999]}})");
    StartGame();
    const int max0 = gc().IncrementalData.Incrementals[0].MaxLevel;
    EXPECT_EQ(gc().GetIncrementalLevel(0), max0);
    EXPECT_TRUE(gc().IsIncrementalCompleted(0));
    EXPECT_EQ(gc().GetIncrementalLevel(1), 0);
    EXPECT_EQ(save().IncrementalLevels.size(), 2u);
    EXPECT_EQ(gc().GetIncrementalLevel(7), 0);  // no such upgrade: nothing grows
    EXPECT_EQ(save().IncrementalLevels.size(), 2u);
}

TEST_F(IncrementalsGame, UpgradingTheBucketRaisesTheRidersCapacityAndChargesThePrice) {
    WriteSave(R"({"GameSave": {"LevelIdx": 3, "CurrencyAmount": 200}})");
    StartGame();
    const float before = gc().StartCapacity();
    const int price = gc().GetIncrementalPrice(0);
    ASSERT_EQ(price, 200);  // exactly affordable
    gc().UpgradeIncremental(0, true);
    EXPECT_EQ(save().CurrencyAmount, 0);
    EXPECT_EQ(gc().GetIncrementalLevel(0), 1);
    EXPECT_GT(gc().StartCapacity(), before);
    ASSERT_NE(LastEvent("Incremental0"), nullptr);
    Frame(20);
    const auto dump = nlohmann::json::parse(StateDump::Json());
    EXPECT_EQ(dump["rider"]["PlateformCapacity"].get<int>(), int(gc().StartCapacity()));
    EXPECT_EQ(dump["incrementals"]["list"][0]["level"].get<int>(), 1);

    // The next level's rider starts with the upgraded capacity too.
    gc().GenerateCurrentLevel();
    Frame(2);
    EXPECT_EQ(nlohmann::json::parse(StateDump::Json())["rider"]["PlateformCapacity"].get<int>(),
              int(gc().StartCapacity()));
    // At the maximum the level stays (the video upgrade pays nothing).
    save().IncrementalLevels[0] = gc().IncrementalData.Incrementals[0].MaxLevel;
    gc().UpgradeIncremental(0, false);
    EXPECT_EQ(gc().GetIncrementalLevel(0), gc().IncrementalData.Incrementals[0].MaxLevel);
}

TEST_F(IncrementalsGame, ClockOffsetOfFiveHoursOffersTheEarningsButNotOnTheTutorialLevel) {
    WriteSave(R"({"GameSave": {"LevelIdx": 0, "IncrementalLevels": [0, 5]}})");
    StartGame();
    ASSERT_TRUE(CommandRegistry::Instance().Execute("SetClockOffset 5"));
    EXPECT_EQ(gc().LastOfflineOffer, -1);  // the tutorial level never offers

    save().LevelIdx = 4;
    ASSERT_TRUE(CommandRegistry::Instance().Execute("SetClockOffset 5"));
    const auto& c = gc().IncrementalData;
    EXPECT_EQ(gc().LastOfflineOffer, int(5 * c.OfflineCoinPerHourBase * 5));
    ASSERT_TRUE(CommandRegistry::Instance().Execute("SetClockOffset 100000"));  // refused
    EXPECT_TRUE(Logged("SetClockOffset: 100000"));
}

}  // namespace
}  // namespace vorlin::testing
