// The chests on the score panels: a landing beside one opens it once on a gem, an egg goes to
// the redemption codes and the end screen offers it, and the opening leaves the level's random
// sequence alone.
#include <nlohmann/json.hpp>

#include "engine/core/Random.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "game/core/GameController.h"
#include "game/ending/ChestHolder.h"
#include "game/ending/EndingDump.h"
#include "game/ending/EndingPanel.h"
#include "game/ending/EndingPanelsManager.h"
#include "game/ending/FinishSequence.h"
#include "game/publisher/CDKManager.h"
#include "game/publisher/KxManager.h"
#include "game/ui/UIController.h"
#include "tests/ending/EndingFixture.h"

namespace vorlin::testing {
namespace {

class PanelChestTest : public EndingFixture {
protected:
    // The first panel that shows a chest, and its index among the panels.
    EndingPanel* ChestPanel(int& index) {
        index = 0;
        for (const auto& p : EndingPanelsManager::panels) {
            if (p && p->Value() > 40 && p->ChestHolder && p->ChestHolder->gameObject().activeInHierarchy())
                return p.Get();
            ++index;
        }
        return nullptr;
    }
    nlohmann::json DumpedChest(int index) {
        const nlohmann::json dump = nlohmann::json::parse(EndingStateJson());
        for (const auto& c : dump["chests"])
            if (c["panel"] == index) return c;
        return {};
    }
};

TEST_F(PanelChestTest, LandingBesideAChestOpensItOnceOnAGem) {
    StartGame();
    int index = -1;
    EndingPanel* panel = ChestPanel(index);
    ASSERT_NE(panel, nullptr);
    ChestHolder& chest = *panel->ChestHolder;
    EXPECT_EQ(DumpedChest(index)["opened"], false);
    FinishSequence::Instance->chestHooks.HoldsEgg = [](float) { return false; };
    const Rng before = Random::Global();
    FinishSequence::Instance->OnPlayerEnteredScorePanel(panel);
    Seconds(4.0f);
    EXPECT_TRUE(chest.Opened);
    EXPECT_EQ(chest.RewardsGiven, 1);
    ASSERT_GE(chest.CurrentGem, 0);
    EXPECT_TRUE(chest.DiamondRoot->activeSelf());
    EXPECT_TRUE(chest.Gems[size_t(chest.CurrentGem)]->activeSelf());
    EXPECT_FALSE(chest.Egg->activeSelf());
    const nlohmann::json dumped = DumpedChest(index);
    EXPECT_EQ(dumped["opened"], true);
    EXPECT_EQ(dumped["gem"], chest.Gems[size_t(chest.CurrentGem)]->name);
    EXPECT_EQ(dumped["egg"], false);

    // The gem and the egg are drawn from the chests' own generator: the level's stream only moved
    // by the rider's dance, one integer draw.
    Rng expected = before;
    (void)expected.Range(1, 7);
    EXPECT_EQ(Random::Global().NextU32(), expected.NextU32());

    // The debug command on the same chest and a second unlock give nothing more; a panel index
    // out of range, or a panel of 40 or less (its chest hidden), opens nothing.
    ASSERT_TRUE(Exec("OpenChest " + std::to_string(index)));
    FinishSequence::Instance->GiveChestReward(chest);
    ASSERT_TRUE(Exec("OpenChest 99"));
    ASSERT_TRUE(Exec("OpenChest -1"));
    ASSERT_TRUE(Exec("OpenChest 0"));
    Seconds(1.5f);
    EXPECT_EQ(chest.RewardsGiven, 1);
    ASSERT_LE(EndingPanelsManager::panels[0]->Value(), 40);
    EXPECT_FALSE(EndingPanelsManager::panels[0]->ChestHolder->Unlocking);
    EXPECT_EQ(EndingPanelsManager::panels[0]->ChestHolder->RewardsGiven, 0);

    // A reset (the panel recycled) closes it again for the next level.
    chest.ResetChest();
    EXPECT_FALSE(chest.Opened);
    EXPECT_FALSE(chest.DiamondRoot->activeSelf());
    EXPECT_EQ(chest.CurrentGem, -1);
}

TEST_F(PanelChestTest, TheDebugCommandOpensAChestAndItsLockBlinksUntilThen) {
    StartGame();
    int index = -1;
    EndingPanel* panel = ChestPanel(index);
    ASSERT_NE(panel, nullptr);
    ChestHolder& chest = *panel->ChestHolder;
    ASSERT_TRUE(Exec("OpenChest " + std::to_string(index)));
    Frame(3);
    EXPECT_TRUE(chest.Unlocking);
    EXPECT_FALSE(chest.Opened);
    EXPECT_EQ(DumpedChest(index)["unlocking"], true);
    const Color own = chest.Locker->material()->color();
    Frame(2);  // a blink goes to white in 0.08 s
    EXPECT_GT(chest.Locker->material()->color().b, own.b);
    Seconds(0.5f);
    EXPECT_TRUE(chest.Opened);
    Seconds(0.2f);  // the sparks start 0.2 s after the lid opens
    EXPECT_TRUE(chest.FX->isPlaying());
    Seconds(0.1f);  // the lock is back to its colour
    EXPECT_NEAR(chest.Locker->material()->color().b, 0.25f, 1e-3f);
}

TEST_F(PanelChestTest, AnEggGoesToTheCodesInsteadOfAGem) {
    StartGame();
    int index = -1;
    EndingPanel* panel = ChestPanel(index);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(CDKManager::Instance, nullptr);
    ASSERT_TRUE(CDKManager::Instance->CheckUnuseCode());
    // A draw above the codes' threshold; the real codes decide and take the egg.
    ChestHooks& hooks = FinishSequence::Instance->chestHooks;
    hooks.HoldsEgg = [real = hooks.HoldsEgg](float) { return real(0.9f); };
    FinishSequence::Instance->GiveChestReward(*panel->ChestHolder);
    Seconds(1.0f);
    EXPECT_TRUE(panel->ChestHolder->Egg->activeSelf());
    EXPECT_EQ(panel->ChestHolder->CurrentGem, -1);
    // On the start screen the codes open their reveal view at once (which takes the egg).
    EXPECT_TRUE(CDKManager::Instance->GetEgg || CDKManager::Instance->ViewsShown());
    EXPECT_EQ(DumpedChest(index)["egg"], true);
    EXPECT_EQ(KxManager::Instance->LastFloatText(), "获得一枚彩蛋!");
}

TEST(PanelChestDuration, SparksLastHalfASecondAtStepZeroAndThreeFromStepHundred) {
    ChestHolder holder;
    for (auto [step, seconds] : {std::pair{0, 0.5f}, {50, 1.75f}, {100, 3.0f}, {250, 3.0f}}) {
        holder.Init(Color::White(), step);
        EXPECT_FLOAT_EQ(holder.CoinDuration(), seconds) << step;
    }
}

}  // namespace
}  // namespace vorlin::testing
