/*
 * Checks the three-day reward cycle: one claim a day in order, a new cycle after the last day, a
 * restart after a long absence, and coins when no skin is left. The cycle and its instants live in
 * the save, while the fixture's lambdas collect the coins and skins paid out. Times are hours
 * after the save's creation, and the claims in a test build on each other, so their order matters.
 */
#include <gtest/gtest.h>

#include "game/daily/DailyRewards.h"

namespace vorlin {
namespace {

struct DailyRewardRules : ::testing::Test {
    DailyRewards rewards;
    VorlinSave save;
    DateTime created = DateTime::FromParts(2026, 12, 20, 9, 0, 0, 0, DateTimeKind::Utc);
    std::optional<std::string> gift = std::string("King");
    std::vector<std::string> unlocked;
    int coins = 0;

    void SetUp() override {
        // Both instants start at the creation time, which stands in for a last claim until there
        // is one.
        save.lastRewardObtained = save.dailyRewardStart = created;
        rewards.services.PickGift = [this] { return gift; };
        rewards.services.GainCurrency = [this](int c) { coins += c; };
        rewards.services.SaveGame = [] {};
        rewards.services.SkinExists = [](const std::string& n) { return n == "King"; };
        rewards.services.UnlockSkin = [this](const std::string& n) { unlocked.push_back(n); };
    }
    DateTime At(double hours) const { return created.AddHours(hours); }
};

TEST_F(DailyRewardRules, OneDayPerDayInOrderThenANewCycleADayLater) {
    EXPECT_EQ(rewards.ClaimableDay(save, At(0)), -1);
    EXPECT_EQ(rewards.ClaimableDay(save, At(0.04)), 0);  // two minutes after the first cycle
    // Only the day whose turn it is can be claimed, even while that day is open.
    EXPECT_FALSE(rewards.Claimable(save, At(0.04), 1));
    ASSERT_TRUE(rewards.ClaimNext(save, At(1)));
    EXPECT_EQ(coins, 300);
    EXPECT_FALSE(rewards.ClaimNext(save, At(1)));
    // The first claim was at hour 1, so the second day opens at hour 25 and is still closed at
    // 24.9.
    EXPECT_EQ(rewards.ClaimableDay(save, At(24.9)), -1);
    ASSERT_TRUE(rewards.ClaimNext(save, At(25)));
    // The second day adds 1500 to the first day's 300. The third pays the skin, so the sum stays
    // at 1800.
    EXPECT_EQ(coins, 1800);
    ASSERT_TRUE(rewards.ClaimNext(save, At(49)));
    EXPECT_EQ(unlocked, std::vector<std::string>{"King"});
    EXPECT_EQ(coins, 1800);
    // The finished cycle gives way to a new one whose first day opens a day later.
    EXPECT_EQ(rewards.ClaimableDay(save, At(50)), -1);
    // The question at hour 50 already replaced the stored cycle; no claim was needed for that.
    EXPECT_FALSE((*save.DailyRewards)[0].Claimed);
    EXPECT_EQ(rewards.ClaimableDay(save, At(74)), 0);
}

TEST_F(DailyRewardRules, MoreThanTwoDaysAwayRestartsTheCycleClaimableAtOnce) {
    rewards.Get(save, At(0));
    ASSERT_TRUE(rewards.ClaimNext(save, At(1)));
    EXPECT_EQ(rewards.ClaimableDay(save, At(1 + 48)), 1);  // two days: the streak holds
    EXPECT_EQ(rewards.ClaimableDay(save, At(1 + 72)), 0);  // three days: a fresh cycle
    EXPECT_FALSE((*save.DailyRewards)[0].Claimed);
    EXPECT_TRUE(rewards.ClaimNext(save, At(1 + 72)));
    // The first day was paid twice, 300 at hour 1 and 300 at hour 73. Unlike the cycle after a
    // finished one, a restarted cycle does not wait a day.
    EXPECT_EQ(coins, 600);
}

TEST_F(DailyRewardRules, AFirstCycleWaitsForTheNextSaveAReplacedOneIsSavedAtOnce) {
    int saves = 0;
    rewards.services.SaveGame = [&saves] { ++saves; };
    rewards.Get(save, At(0));
    EXPECT_EQ(saves, 0) << "a fresh install writes nothing before it quits";
    rewards.Get(save, At(80));  // the streak broke: the stored cycle is replaced
    EXPECT_EQ(saves, 1);
}

TEST_F(DailyRewardRules, NoSkinLeftPaysCoinsOnDayThree) {
    // Must come before the first Get, because the third day's reward is fixed when the cycle is
    // built.
    gift.reset();
    const auto& cycle = rewards.Get(save, At(0));
    EXPECT_FALSE(cycle[2].SkinGift);
    EXPECT_EQ(cycle[2].CoinReward, DailyRewards::kNoSkinCoins);
    save.DailyRewards->resize(1);  // a damaged cycle is built anew
    EXPECT_EQ(rewards.Get(save, At(0)).size(), 3u);
}

}  // namespace
}  // namespace vorlin
