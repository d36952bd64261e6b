// The world builder inside the game scene, driven by the game controller's level cycle.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/debug/CommandRegistry.h"
#include "engine/io/Files.h"
#include "engine/tween/Tweens.h"
#include "game/content/WorldContent.h"
#include "game/core/GameController.h"
#include "game/core/GameScene.h"
#include "game/world/WorldBuilder.h"
#include "tests/world/WorldFixture.h"

namespace vorlin::testing {
namespace {

// Plays level cycles through the game controller and checks what the world builder made of them.
// SetUp registers the loading scene and the game scene, loads the first and runs three frames,
// after which both static instances must exist; the tests never load the game scene themselves.
// Controller calls rebuild the world at once, so the new grid is read without a frame in between,
// whereas destroyed objects are only gone after one. Because that state is static, the application
// and the tweens are reset before and after each test.
class WorldInGame : public ::testing::Test {
protected:
    void SetUp() override {
        LoadShippedContentOnce();
        dir = std::filesystem::temp_directory_path() / ("vorlin-world-game-" + std::to_string(::getpid()));
        // The folder is emptied before the scene loads, so no file from an earlier test is there
        // when the first-start values are checked.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        DataFolder::SetPath(dir.string());
        Application::Instance().Reset();
        Tweens::Reset();
        Log::SetEcho(false);
        Scene& scene = Application::Instance().scene();
        scene.RegisterBuilder(0, BuildLoadingScene);
        scene.RegisterBuilder(1, [](Scene& s) { BuildGameScene(s); });
        scene.LoadScene(0);
        Frame(3);
        ASSERT_NE(GameController::Instance, nullptr);
        ASSERT_NE(WorldBuilder::Instance, nullptr);
    }
    void TearDown() override {
        Application::Instance().Reset();
        Tweens::Reset();
        Log::SetEcho(true);
        std::filesystem::remove_all(dir);
    }
    void Frame(int n = 1) {
        // The fixed step makes a run independent of the machine's speed.
        for (int i = 0; i < n; ++i) Application::Instance().RunFrame(1.0f / 60.0f);
    }
    GameController& gc() { return *GameController::Instance; }
    WorldBuilder& wb() { return *WorldBuilder::Instance; }
    std::filesystem::path dir;
};

TEST_F(WorldInGame, StartUpBuildsTheSavedLevelWithTheSceneValues) {
    // A first start is the tutorial level.
    EXPECT_EQ(gc().GameSave()->LevelIdx, 0);
    EXPECT_EQ(wb()._curChunks.size(), 3u);
    EXPECT_FLOAT_EQ(wb()._maxXPosition, 100.0f);  // the tutorial layout's grid
    EXPECT_EQ(gc().MiniWorldSize, 10);            // the game scene's value, given to the controller
    EXPECT_EQ(gc().PlayerStartingFloor, 1);

    gc().SetSaveLevel(12);
    // Level 12 has the ratio 11/80, so the length is 12 + 28 * sqrt(0.1375) = 22.38, cut to 22.
    // The 24 column objects are that length plus 2.
    EXPECT_EQ(wb().NBChunks, 22);
    EXPECT_EQ(wb().NBFloors, 4);
    EXPECT_EQ(wb()._curChunks.size(), 4u);
    EXPECT_EQ(wb().Columns.size(), 24u);
    ASSERT_NE(wb().StartChunk(), nullptr);
    EXPECT_TRUE(wb().StartChunk()->StartingChunk);
    EXPECT_FLOAT_EQ(wb().StartChunk()->Position().y, wb().FloorHeight);
}

TEST_F(WorldInGame, FailureRebuildsTheSameLevelSuccessTheNext) {
    gc().SetSaveLevel(12);
    // The reference turns empty once the chunk is destroyed, which lets the test ask later whether
    // the old level is really gone.
    Ref<Chunk> probe(wb()._curChunks[1][5].Get());
    // The name is copied as a string because the chunk it comes from does not outlive the next
    // level.
    const std::string layout = wb()._curChunks[2][7]->Source()->Name();
    gc().StartLevel(false);
    gc().LevelFailed();
    gc().OnEndScreenClicked(ScreenType::StartScreen);
    EXPECT_EQ(wb()._curChunks[1][5].Get(), probe.Get()) << "the same objects are kept";
    // The request to keep the level has to be cleared on both sides, or the next success would
    // rebuild the old level again.
    EXPECT_FALSE(gc().CreateSameLevel);
    EXPECT_FALSE(wb().CreateSameLevel);

    gc().StartLevel(false);
    gc().LevelComplete(2.0f);
    gc().OnEndScreenClicked(ScreenType::StartScreen);
    EXPECT_EQ(gc().GameSave()->LevelIdx, 13);
    Frame();
    EXPECT_FALSE(probe) << "the previous level is gone at the end of the frame";
    // 12 + 28 * sqrt(12/80) = 22.84 is cut to 22, the same length as level 12. The length alone
    // therefore cannot show the change of level; the saved index and the emptied probe do.
    EXPECT_EQ(wb().NBChunks, int(std::floor(12.0f + 28.0f * std::sqrt(12.0f / 80.0f))));

    // Back to 12: the same layout as the first time.
    gc().SetSaveLevel(12);
    EXPECT_EQ(wb()._curChunks[2][7]->Source()->Name(), layout);
}

TEST_F(WorldInGame, BonusLevelFromTheController) {
    gc().SetSaveLevel(9);
    gc().BonusLevel();
    // The length now comes from BonusLevelLength and not from NBChunks.
    EXPECT_EQ(wb().Columns.size(), size_t(wb().BonusLevelLength + 2));
    // A regular level 9 would have a floor height of 14.6, so 15 shows that the bonus rule was
    // applied.
    EXPECT_FLOAT_EQ(wb().FloorHeight, 15.0f);
}

TEST_F(WorldInGame, DumpLevelFromTheConsole) {
    gc().SetSaveLevel(3);
    ASSERT_TRUE(CommandRegistry::Instance().Execute("DumpLevel level3.json"));
    EXPECT_TRUE(std::filesystem::exists(dir / "level3.json"));
}

}  // namespace
}  // namespace vorlin::testing
