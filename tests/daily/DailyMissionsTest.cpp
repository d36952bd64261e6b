/*
 * Checks how a daily mission set is drawn, kept, advanced and claimed, and which mission tables
 * the parser accepts. The fixture builds the missions from small tables and a fixed seed, and its
 * service lambdas write into the fixture's own fields, so payouts and unlocks are read from there.
 * The rules get the save and the time as arguments. Tests therefore move time by passing another
 * instant, and set up odd states by editing the save directly.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/io/Files.h"
#include "game/daily/DailyMissions.h"

namespace vorlin {
namespace {

DailyMissionTables Tables() {
    DailyMissionTables t;
    // Each entry is a goal and its objective. The easy list has only goals 0 and 1, so a goal 2
    // must come from the medium or hard list, and three different goals can be drawn, for example
    // 0, 1 and 2.
    t.easyMissions = {{0, 3}, {1, 30}};
    t.mediumMissions = {{0, 5}, {1, 50}, {2, 300}};
    t.hardMissions = {{0, 10}, {1, 150}, {2, 1000}};
    t.EasyMissionReward = 100;
    t.MediumMissionReward = 200;
    t.HardMissionReward = 300;
    return t;
}

struct DailyMissionRules : ::testing::Test {
    // Must stay above missions: members are initialised in declaration order, and missions is
    // built with this generator.
    Rng rng{7};
    DailyMissions missions{Tables(), rng};
    VorlinSave save;
    DateTime now = DateTime::FromParts(2026, 12, 20, 9, 0, 0, 0, DateTimeKind::Utc);
    std::set<std::string> unlocked;
    // What PickGift hands out. Empty stands for no locked skin being left.
    std::optional<std::string> nextGift = std::string("Cowboy");
    int coins = 0, saves = 0;

    void SetUp() override {
        // Past the first levels, where the first mission is a fixed one instead of a draw from the
        // easy list.
        save.LevelIdx = 5;
        auto& s = missions.services;
        s.PickGift = [this] { return nextGift; };
        s.GainCurrency = [this](int c) { coins += c; };
        s.SaveGame = [this] { ++saves; };
        s.IsSkinUnlocked = [this](const std::string& n) { return unlocked.count(n) > 0; };
        // Only one name is known, so any other gift name takes the path that pays coins.
        s.SkinExists = [](const std::string& n) { return n == "Cowboy"; };
        s.UnlockSkin = [this](const std::string& n) { unlocked.insert(n); };
    }
};

TEST(DailyMissionTablesTest, TheGameDataParsesAndBrokenTablesAreRefused) {
    DailyMissionTables t;
    std::string error;
    auto text = ReadFile(AssetsPath() + "/data/daily_missions.json");
    ASSERT_TRUE(text);
    EXPECT_TRUE(ParseDailyMissionTables(*text, t, error)) << error;
    EXPECT_FALSE(t.hardMissions.empty());

    // Left open after the medium list, so that each case adds its own hard list and closing brace.
    // The last five cases each break one thing: an unknown goal, a zero objective, a missing
    // objective, a negative reward and a zero interval.
    const char* base =
        R"({"easyMissions":[{"Goal":0,"Objective":2}],"mediumMissions":[{"Goal":1,"Objective":2}],)";
    for (std::string bad :
         {std::string("not json"), std::string("[]"), std::string(base) + R"("hardMissions":[]})",
          std::string(base) + R"("hardMissions":[{"Goal":7,"Objective":2}]})",
          std::string(base) + R"("hardMissions":[{"Goal":2,"Objective":0}]})",
          std::string(base) + R"("hardMissions":[{"Goal":2}]})",
          std::string(base) + R"("hardMissions":[{"Goal":2,"Objective":2}],"HardMissionReward":-1})",
          std::string(base) +
              R"("hardMissions":[{"Goal":2,"Objective":2}],"DailyMissionsIntervalHours":0})"}) {
        SCOPED_TRACE(bad);
        // Cleared for each case, or a message from the previous one would satisfy the check below.
        error.clear();
        EXPECT_FALSE(ParseDailyMissionTables(bad, t, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(DailyMissionRules, ANewSetHasThreeGoalsItsRewardsAndTheGift) {
    // One draw could have three different goals by luck, so the generator runs on through fifty.
    for (int round = 0; round < 50; ++round) {
        save.dailyMissions.reset();
        auto& set = missions.Get(save, now);
        ASSERT_EQ(set.size(), 3u);
        EXPECT_NE(set[0].Mission.Goal, set[1].Mission.Goal);
        EXPECT_NE(set[0].Mission.Goal, set[2].Mission.Goal);
        EXPECT_NE(set[1].Mission.Goal, set[2].Mission.Goal);
        EXPECT_EQ(set[0].Mission.CoinReward, 100);
        EXPECT_EQ(set[1].Mission.CoinReward, 200);
        EXPECT_EQ(set[2].Mission.CoinReward, 300);
    }
    EXPECT_EQ(save.dailyMissionsGift, "Cowboy");
    EXPECT_EQ(save.dailyMissionsStart, now);

    // At this level the first mission is two levels to finish. The easy table asks for 3 at goal
    // 0, so the objective of 2 shows that the mission does not come from the table.
    save.LevelIdx = 1;
    save.dailyMissions.reset();
    const auto& first = missions.Get(save, now)[0];
    EXPECT_EQ(first.Mission.Goal, int(DailyMissionGoal::FinishXLevels));
    EXPECT_EQ(first.Mission.Objective, 2);
}

TEST_F(DailyMissionRules, ASetLastsItsPeriodWhateverTheClockDoesAndIsThenReplaced) {
    // Get returns a reference to the set held in the save, so this write is what the later reads
    // see.
    missions.Get(save, now)[0].progress = 2;
    EXPECT_EQ(missions.Get(save, now.AddHours(24))[0].progress, 2);   // the last instant of the period
    EXPECT_EQ(missions.Get(save, now.AddHours(-48))[0].progress, 2);  // a clock before the start
    EXPECT_EQ(save.dailyMissionsStart, now);

    // The period ended at 09:00 on the 21st, but the read comes at 15:00, and the new period
    // starts at 15:00.
    const DateTime later = now.AddHours(30);
    EXPECT_EQ(missions.Get(save, later)[0].progress, 0);
    EXPECT_EQ(save.dailyMissionsStart, later);  // the time of the read, not the old period's end
}

TEST_F(DailyMissionRules, ProgressCountsByGoalAndClaimingPaysOnce) {
    auto& set = missions.Get(save, now);
    const int goal = set[1].Mission.Goal;
    EXPECT_FALSE(missions.Claim(save, now, 1, false));  // not complete
    // Progress is added by goal, not by index. The goals in a set differ, so only the medium
    // mission moves and slot 0 stays at zero.
    missions.Increment(save, now, goal, set[1].Mission.Objective);
    EXPECT_EQ(set[0].progress, 0);
    EXPECT_TRUE(set[1].Complete());
    EXPECT_TRUE(missions.Claim(save, now, 1, false));
    EXPECT_EQ(coins, 200);
    EXPECT_GE(saves, 1);
    EXPECT_FALSE(missions.Claim(save, now, 1, false));
    // A video replaces completion only; it does not open a mission that is already claimed.
    EXPECT_FALSE(missions.Claim(save, now, 1, true));
    EXPECT_EQ(coins, 200);
    missions.Increment(save, now, goal, 4);  // claimed ones keep counting
    EXPECT_EQ(set[1].progress, set[1].Mission.Objective + 4);
    // The progress is already above zero, so a plain sum would overflow int. It stops at INT_MAX
    // instead.
    missions.Increment(save, now, goal, INT_MAX);
    EXPECT_EQ(set[1].progress, INT_MAX);
    // Valid indexes are 0 to 2, and a video does not get round that check.
    EXPECT_FALSE(missions.Claim(save, now, 3, false));
    EXPECT_FALSE(missions.Claim(save, now, -1, true));
}

TEST_F(DailyMissionRules, AllClaimedGivesTheGiftOnce) {
    EXPECT_TRUE(missions.Claim(save, now, 0, true));  // a video skips an incomplete mission
    EXPECT_TRUE(missions.Claim(save, now, 1, true));
    // Two claimed missions are not enough; the gift needs all three.
    EXPECT_FALSE(missions.GiftClaimable(save, now));
    EXPECT_FALSE(missions.ClaimGift(save, now));
    EXPECT_TRUE(missions.Claim(save, now, 2, true));
    EXPECT_EQ(coins, 600);
    EXPECT_TRUE(missions.GiftClaimable(save, now));
    EXPECT_TRUE(missions.ClaimGift(save, now));
    EXPECT_EQ(unlocked.count("Cowboy"), 1u);
    EXPECT_FALSE(missions.ClaimGift(save, now));

    // A gift the catalogue no longer knows pays its coins, once.
    save.dailyMissionsGift = "Gone";
    // The three missions are still claimed, so a new gift name can be claimed again. SkinExists
    // does not know this one, so kGiftCoins is paid on top of the 600.
    EXPECT_TRUE(missions.ClaimGift(save, now));
    EXPECT_EQ(coins, 600 + DailyMissions::kGiftCoins);
    EXPECT_FALSE(missions.ClaimGift(save, now));
    EXPECT_EQ(coins, 600 + DailyMissions::kGiftCoins);

    // No locked skin left: nothing to claim after the three missions.
    nextGift.reset();
    // Dropping the set makes the next call draw a new one and ask PickGift again, which now has
    // nothing to give.
    save.dailyMissions.reset();
    // Claim draws the missing set itself, so no Get is needed first.
    for (int i = 0; i < 3; ++i) missions.Claim(save, now, i, true);
    EXPECT_FALSE(missions.GiftClaimable(save, now));
}

TEST_F(DailyMissionRules, AMissionOfAnUnknownGoalInTheSaveIsReplaced) {
    auto& set = missions.Get(save, now);
    set[0].progress = 1;
    set[2].Mission.Goal = 42;
    set[2].progress = 9;
    // The time has not moved, so only the unknown goal causes a redraw. Slot 2 alone is replaced:
    // it keeps the hard reward of 300, avoids the goals of the other two and starts at zero, while
    // slot 0 keeps its progress.
    auto& again = missions.Get(save, now);
    ASSERT_EQ(again.size(), 3u);
    EXPECT_EQ(again[0].progress, 1);
    EXPECT_NE(again[2].Mission.Goal, 42);
    EXPECT_NE(again[2].Mission.Goal, again[0].Mission.Goal);
    EXPECT_NE(again[2].Mission.Goal, again[1].Mission.Goal);
    EXPECT_EQ(again[2].progress, 0);
    EXPECT_EQ(again[2].Mission.CoinReward, 300);

    save.dailyMissions->resize(2);  // a broken set is drawn anew
    EXPECT_EQ(missions.Get(save, now).size(), 3u);
}

TEST_F(DailyMissionRules, TablesThatCannotGiveThreeGoalsGiveNoMissions) {
    DailyMissionTables t = Tables();
    // With these lists, all three difficulties offer only goals 0 and 1. Whatever is drawn first,
    // no third goal is left, and the result is an empty set rather than one with a repeated goal.
    t.hardMissions = {{0, 10}, {1, 5}};
    t.mediumMissions = {{1, 5}};
    DailyMissions narrow(t, rng);
    // This instance has its own services, so the fixture's lambdas do not apply to it.
    narrow.services.PickGift = [] { return std::optional<std::string>(); };
    VorlinSave s;
    s.LevelIdx = 0;
    EXPECT_TRUE(narrow.Get(s, now).empty());
}

}  // namespace
}  // namespace vorlin
