// Steady play allocates nothing: once a level has been played through once in the session (its
// first showings made: the end line's marker, a landed key icon, the panels' colours), the bot
// plays the same level again, is killed halfway, plays it once more from the start and lands on
// a score panel, and no frame of those runs makes a heap allocation on the game's thread. The
// frames counted are those that begin and end while the level is playing.
#include <gtest/gtest.h>

#include <string>

#include <fmt/format.h>

#include "app/autoplay/Autoplay.h"
#include "engine/core/Application.h"
#include "engine/debug/CommandRegistry.h"
#include "game/core/GameController.h"
#include "game/core/GameScene.h"
#include "tests/support/BotRun.h"
#include "tests/support/CountingAllocator.h"

namespace vorlin::testing {
namespace {

class SteadyPlayAllocationTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { run.Start(fmt::format("steady-alloc-{}", GetParam())); }
    void TearDown() override { run.Stop(); }

    static bool Playing() { return GameController::Instance && GameController::Instance->IsLevelPlaying; }
    static int LevelIdx() { return GameController::GameSave() ? GameController::GameSave()->LevelIdx : -1; }

    // One frame; its allocations count when it begins and ends in play.
    void Frame() {
        const bool was = Playing();
        const long long before = ThreadHeapAllocations();
        Application::Instance().RunFrame(1.0f / 60.0f);
        if (!was || !Playing()) return;
        ++playingFrames;
        const long long made = ThreadHeapAllocations() - before;
        if (made > 0 && firstAllocatingFrame < 0) firstAllocatingFrame = frame;
        allocations += made;
    }
    // Frames until done() holds (false when it never does within the limit).
    template <typename F>
    bool RunUntil(F done, int limit) {
        for (int i = 0; i < limit; ++i, ++frame) {
            if (done()) return true;
            Frame();
        }
        return done();
    }

    BotRun run;
    long long allocations = 0;
    long long playingFrames = 0;
    int frame = 0;
    int firstAllocatingFrame = -1;
};

TEST_P(SteadyPlayAllocationTest, AKilledAndARestartedRunOfTheLevelAllocateNothing) {
    const int level = GetParam();
    Application& app = Application::Instance();
    RegisterGameScenes(app.scene());
    app.scene().LoadScene(0);
    for (int i = 0; i < 3; ++i) app.RunFrame(1.0f / 60.0f);
    ASSERT_NE(GameController::Instance, nullptr);
    ASSERT_TRUE(CommandRegistry::Instance().Execute(fmt::format("SetSaveLevel {}", level)));
    InstallAutoplay();
    const AutoplayStats& stats = AutoplayStatistics();

    // The session's first play of the level: not counted.
    ASSERT_TRUE(RunUntil([&] { return stats.levelsCompleted >= 1; }, 12000)) << "the bot never won the level";
    ASSERT_TRUE(CommandRegistry::Instance().Execute(fmt::format("SetSaveLevel {}", level)));
    allocations = playingFrames = 0;
    firstAllocatingFrame = -1;

    // Halfway through the level again, the rider dies; the end screen leads back to the same level.
    ASSERT_TRUE(RunUntil(Playing, 3000)) << "the level did not start again";
    EXPECT_EQ(LevelIdx(), level);
    const int started = stats.levelsStarted;
    RunUntil([] { return false; }, 600);
    ASSERT_TRUE(Playing()) << "the rider should still be riding";
    ASSERT_TRUE(CommandRegistry::Instance().Execute("KillRider"));
    ASSERT_TRUE(RunUntil([&] { return stats.levelsStarted > started && Playing(); }, 3000))
        << "the level did not start again after the death";
    EXPECT_EQ(LevelIdx(), level);
    // The restarted run goes to its end.
    ASSERT_TRUE(RunUntil([&] { return stats.levelsCompleted >= 2; }, 12000)) << "the bot never won the level";

    EXPECT_GT(playingFrames, 1000);
    EXPECT_EQ(allocations, 0) << allocations << " allocations in " << playingFrames
                              << " playing frames; the first at frame " << firstAllocatingFrame
                              << "; bonus levels " << stats.bonusLevelsStarted << ", failed "
                              << stats.levelsFailed;
}

INSTANTIATE_TEST_SUITE_P(Levels, SteadyPlayAllocationTest, ::testing::Values(1, 30));

}  // namespace
}  // namespace vorlin::testing
