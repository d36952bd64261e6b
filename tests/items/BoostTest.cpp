// The boost gauge and its run, the magnet's run, and what ends them early.
#include <fstream>

#include <nlohmann/json.hpp>

#include "ItemsFixture.h"
#include "engine/core/Time.h"
#include "game/core/GameHooks.h"
#include "game/items/ItemHooks.h"
#include "game/world/WorldBuilder.h"

using namespace vorlin;
using vorlin::testing::ItemsFixture;

namespace {

// Tests the boost and the magnet as the rider, the level and the clock act on them. A test places
// a rider in a chosen state, sets the gauge or starts an item, runs frames and then reads the
// power state, the rider's invincibility and the recorded events and visuals. MakeWorld comes
// first in SetUp because the end line's place matters to the gauge. IntoBoost and IntoMagnet only
// take effect in a later frame, so the tests run at least one before looking.
class BoostTest : public ItemsFixture {
protected:
    void SetUp() override {
        ItemsFixture::SetUp();
        BuildScene();
        world = &MakeWorld(30);  // the end line stands at x = 305
    }
    // A rider held in `state` at x, the level playing.
    CharacterController& Rider(CharacterState state, float x = 50.0f) {
        CharacterController& r = StandInRider({x, 0.0f, 0.0f}, state);
        // At x = 50 this gives 50 / 10 + 1 = 6.
        r.ChunkIndex = int(x / 10.0f) + 1;  // no chunk entries while it stands
        gc().StartLevel(false);
        r._currentState = state;  // starting the level set it running
        return r;
    }
    bool SavedUsedBoost() {
        std::ifstream in(dir / "save.json");
        // Parsing and dumping again gives compact JSON without spaces, so the search below works
        // however the file is laid out and however deep the entry sits.
        const std::string text = nlohmann::json::parse(in).dump();
        return text.find("\"UsedBoost\":true") != std::string::npos;
    }
    WorldBuilder* world = nullptr;
};

TEST_F(BoostTest, TheFillSpeedRisesWithTheLevelUpToItsMaximum) {
    power().BoostIncreaseSpeedMin = 0.05f;
    power().BoostIncreaseSpeedMax = 0.08f;
    power().BoostIncreaseSpeedLevelMax = 30;
    // Level 15 is halfway to 30, so the speed is 0.05 + 0.03 * 15 / 30 = 0.065. Level 90 stays at
    // the maximum.
    const std::pair<int, float> cases[] = {{0, 0.05f}, {15, 0.065f}, {30, 0.08f}, {90, 0.08f}};
    for (auto [level, speed] : cases) {
        save().LevelIdx = level;
        EXPECT_NEAR(power().GetBoostIncreaseSpeed(), speed, 1e-6f) << "level " << level;
    }
}

TEST_F(BoostTest, TheGaugeFillsOnlyWhileSlidingInARegularLevel) {
    struct Case {
        const char* name;
        CharacterState state;
        int level;
        bool bonus;
        bool boostRamp;
        float x;
        bool useBoost;
        bool fills;
    };
    // Each row after the first changes one thing from the sliding case, so a failure points at the
    // condition that let the gauge fill.
    const Case cases[] = {
        {"sliding", CharacterState::Sliding, 3, false, false, 50.0f, true, true},
        {"walking", CharacterState::Walking, 3, false, false, 50.0f, true, false},
        {"digging", CharacterState::Digging, 3, false, false, 50.0f, true, false},
        {"falling", CharacterState::Falling, 3, false, false, 50.0f, true, false},
        {"on a boost ramp", CharacterState::Sliding, 3, false, true, 50.0f, true, false},
        {"tutorial level", CharacterState::Sliding, 0, false, false, 50.0f, true, false},
        {"bonus level", CharacterState::Sliding, 3, true, false, 50.0f, true, false},
        {"past the line", CharacterState::Sliding, 3, false, false, 302.0f, true, false},
        {"no boost in this game", CharacterState::Sliding, 3, false, false, 50.0f, false, false},
    };
    for (const Case& c : cases) {
        // The rows share one fixture, so the last rider is cleared and a frame run before the next
        // is placed. The gauge goes back to zero too, or a row that must not fill would still show
        // the first row's gain.
        gc().ClearPlayer();
        Frame(1);
        power().BoostRatio = 0.0f;
        power().UseBoost = c.useBoost;
        save().LevelIdx = c.level;
        gc().IsBonusLevel = c.bonus;
        CharacterController& r = Rider(c.state, c.x);
        r.IsOnBoostRamp = c.boostRamp;
        Seconds(1.0f);
        if (c.fills)
            EXPECT_NEAR(power().BoostRatio, power().GetBoostIncreaseSpeed() * 1.0f, 0.003f) << c.name;
        else
            EXPECT_EQ(power().BoostRatio, 0.0f) << c.name;
        gc().IsLevelPlaying = false;
    }
}

TEST_F(BoostTest, AFullGaugeStartsTheBoostAndTheFirstOneIsReportedAndSaved) {
    CharacterController& r = Rider(CharacterState::Sliding);
    // Just short of full, so the sliding itself has to bring the gauge over and start the boost.
    power().BoostRatio = 0.985f;
    Seconds(0.5f);
    ASSERT_TRUE(power()._inBoost);
    EXPECT_TRUE(r.IsInvicible);
    EXPECT_EQ(boostVisuals, (std::vector<std::pair<bool, bool>>{{true, false}}));
    EXPECT_EQ(CountEvents("FirstBoost"), 1);
    EXPECT_EQ(CountEvents("UseBoost"), 1);
    EXPECT_EQ(std::get<int>(LastEvent("UseBoost")->dimensions.at(0).second), 3);
    EXPECT_TRUE(save().UsedBoost);
    EXPECT_TRUE(SavedUsedBoost());
    ASSERT_EQ(missions.size(), 1u);
    EXPECT_EQ(missions[0].first, ItemHooks::DailyGoalEnterXFury);
    // The gauge counts down while the boost runs and the sliding adds nothing.
    EXPECT_LT(power().BoostRatio, 1.0f);
    // With the half second above this makes 5.5 s, past the 5 s a boost lasts wherever in that
    // half second it began.
    Seconds(5.0f);
    EXPECT_FALSE(power()._inBoost);
    EXPECT_FALSE(r.IsInvicible);
    EXPECT_EQ(boostVisuals.back(), std::make_pair(false, false));
    // The next one is only used, not first.
    power().BoostRatio = 0.995f;
    Seconds(0.2f);
    EXPECT_TRUE(power()._inBoost);
    EXPECT_EQ(CountEvents("FirstBoost"), 1);
    EXPECT_EQ(CountEvents("UseBoost"), 2);
}

TEST_F(BoostTest, ABoostLastsItsTimeInRealTimeWhateverTheTimeScale) {
    Rider(CharacterState::Walking);
    // At half speed 4.9 s of real time are only 2.45 s of game time, so the gauge, which runs on
    // game time, has emptied about half way. The boost's end then sets it to zero, without waiting
    // for the countdown to get there.
    gc().CurrentTimeScale = 0.5f;
    Frame(1);
    ASSERT_FLOAT_EQ(Time::timeScale(), 0.5f);
    power().TriggerBoost();
    Seconds(4.9f);
    EXPECT_TRUE(power()._inBoost);
    EXPECT_GT(power().BoostRatio, 0.0f);  // the gauge runs on game time: far from empty
    Seconds(0.2f);
    EXPECT_FALSE(power()._inBoost);
    EXPECT_EQ(power().BoostRatio, 0.0f);
}

TEST_F(BoostTest, ASnowItemDuringABoostRestartsItAtFullLength) {
    CharacterController& r = Rider(CharacterState::Sliding);
    power().TriggerBoost();
    Seconds(3.0f);
    power().IntoBoost();
    Frame(1);
    ASSERT_TRUE(power()._inBoost);
    EXPECT_TRUE(r.IsInvicible);
    Seconds(4.8f);  // 7.8 s after the first start: the first boost would be long over
    EXPECT_TRUE(power()._inBoost);
    EXPECT_TRUE(r.IsInvicible);
    // Now 5.2 s after the restart, so the second boost has run out. The restart counts as a use of
    // its own, hence two UseBoost events.
    Seconds(0.4f);
    EXPECT_FALSE(power()._inBoost);
    EXPECT_FALSE(r.IsInvicible);
    EXPECT_EQ(CountEvents("UseBoost"), 2);
}

TEST_F(BoostTest, AnItemBoostGivesBackTheGaugeFilledBySliding) {
    // A walking rider adds nothing to the gauge, so the 0.4 at the end can only be the value kept
    // in lastBoostRatio when the item was taken.
    Rider(CharacterState::Walking);
    power().BoostRatio = 0.4f;
    power().IntoBoost();
    EXPECT_FLOAT_EQ(power().lastBoostRatio, 0.4f);
    Frame(1);
    ASSERT_TRUE(power()._inBoost);
    Seconds(5.2f);
    EXPECT_FALSE(power()._inBoost);
    EXPECT_FLOAT_EQ(power().BoostRatio, 0.4f);
    EXPECT_FLOAT_EQ(power().lastBoostRatio, 0.0f);
}

TEST_F(BoostTest, ResettingTheItemStateEndsBothWithoutTheirEndSteps) {
    CharacterController& r = Rider(CharacterState::Walking);
    power().BoostRatio = 0.3f;
    power().IntoBoost();
    power().IntoMagnet();
    Frame(2);
    ASSERT_TRUE(power()._inBoost);
    ASSERT_TRUE(power()._inMagnet);
    spawning().GotSnowThisLevel = true;
    spawning().lvItemCount = 1;
    spawning().lastItemSpawnColumn = 7;
    // Counted once the boost has already shown its visuals, so any later entry would have to come
    // from an end step.
    const size_t visuals = boostVisuals.size();
    gc().hooks.ResetItemState();
    EXPECT_FALSE(power()._inBoost);
    // The reset also gives back the 0.3 that the gauge held before the item boost.
    EXPECT_FLOAT_EQ(power().BoostRatio, 0.3f);
    EXPECT_FLOAT_EQ(power().MagnetRatio, 0.0f);
    EXPECT_FALSE(spawning().GotSnowThisLevel);
    EXPECT_EQ(spawning().lvItemCount, 0);
    EXPECT_EQ(spawning().lastItemSpawnColumn, 0);
    // Longer than both the 5 s boost and the 10 s magnet, so an end call still pending would have
    // run by now.
    Seconds(11.0f);
    // The end calls were cancelled: no hiding, no magnet end.
    EXPECT_EQ(boostVisuals.size(), visuals);
    EXPECT_EQ(magnetVisuals, std::vector<bool>{true});
    EXPECT_TRUE(r.IsInvicible);  // only the line crossing or the rider's own end takes it away
}

TEST_F(BoostTest, CrossingTheLineEndsTheCountdownsAndTheInvincibility) {
    CharacterController& r = Rider(CharacterState::Sliding);
    power().TriggerBoost();
    Frame(1);
    ASSERT_TRUE(r.IsInvicible);
    gc().OnCrossTheLine.Invoke(std::nullopt);
    EXPECT_FALSE(r.IsInvicible);
    EXPECT_FALSE(power()._inBoost);
    // Checking the flag alone is not enough: a live countdown would go on changing the gauge, and
    // a live delayed call would run the end steps later.
    EXPECT_FALSE(power()._boostRatioTween.IsActive());
    EXPECT_FALSE(power()._boostDelayCallTween.IsActive());
}

TEST_F(BoostTest, GenerationClearsTheRunAndTheKeyOfTheLevelUnlessItIsRebuilt) {
    // The flags are set by hand, with no countdown behind them, so only the generation can clear
    // them.
    power()._inMagnet = true;
    power()._inBoost = true;
    spawning().CoinsCollected = 12;
    spawning().GotKeyThisLevel = true;
    // Rebuilding the same level keeps a key already taken, while the coins of the run are cleared
    // all the same. The second generation differs only in this flag, and there the key is dropped.
    gc().CreateSameLevel = true;
    gc().GenerateLevel(3);
    EXPECT_FALSE(power()._inMagnet);
    EXPECT_FALSE(power()._inBoost);
    EXPECT_EQ(spawning().CoinsCollected, 0);
    EXPECT_TRUE(spawning().GotKeyThisLevel);
    gc().CreateSameLevel = false;
    gc().GenerateLevel(3);
    EXPECT_FALSE(spawning().GotKeyThisLevel);
}

}  // namespace
