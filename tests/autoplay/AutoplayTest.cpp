// The bot as a player: from a fresh data folder it taps to play, closes the tutorial clips once
// their buttons unlock, draws what the tutorial zones ask, finishes the tutorial level, comes
// back through the end screen and wins the next level; the save on disk moves on.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/autoplay/Autoplay.h"
#include "app/autoplay/BotScreens.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/debug/CommandRegistry.h"
#include "engine/input/Input.h"
#include "engine/io/Files.h"
#include "engine/io/Settings.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "game/core/FrameLoop.h"
#include "game/core/GameController.h"
#include "game/core/GameScene.h"
#include "game/ending/FinishSequence.h"
#include "game/publisher/CDKManager.h"
#include "game/publisher/KxManagers.h"
#include "game/shop/ChestRoom.h"
#include "game/ui/CustomButton.h"
#include "game/ui/TutoPopUp.h"
#include "game/ui/TutorialManager.h"
#include "game/world/TutoZone.h"
#include "tests/support/BotRun.h"

namespace vorlin::testing {
namespace {

class AutoplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        run.Start(std::string("autoplay-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        Application& app = Application::Instance();
        RegisterGameScenes(app.scene());
        app.scene().LoadScene(0);
        Frame(3);
        ASSERT_NE(GameController::Instance, nullptr);
    }
    void TearDown() override { run.Stop(); }
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) Application::Instance().RunFrame(1.0f / 60.0f);
    }
    int LevelIdx() const { return GameController::GameSave()->LevelIdx; }
    int SavedLevelIdx() const {
        std::ifstream in(dir / "save.json");
        const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        return j.is_discarded() ? -1 : j["GameSave"].value("LevelIdx", -1);
    }

    BotRun run;
    const std::filesystem::path& dir = run.dir;
    InputSystem& input = run.input;
};

TEST_F(AutoplayTest, FromAFreshStartTheBotFinishesTheTutorialAndTheNextLevel) {
    ASSERT_EQ(LevelIdx(), 0);
    InstallAutoplay();
    bool lockedTapped = false;
    for (int f = 0; f < 20000 && LevelIdx() < 2; ++f) {
        Frame();
        // A locked clip button must not be pressed: the clip stays open until it unlocks.
        const TutorialManager* tm = TutorialManager::Instance;
        if (tm && tm->Popup && tm->Popup->IsActive && tm->Popup->Button &&
            !tm->Popup->Button->IsClickable() && Input::GetPointerUp())
            lockedTapped = true;
    }
    const AutoplayStats s = AutoplayStatistics();
    EXPECT_GE(LevelIdx(), 2) << "started " << s.levelsStarted << " failed " << s.levelsFailed << " ends "
                             << s.endLinesReached;
    EXPECT_EQ(SavedLevelIdx(), LevelIdx());
    EXPECT_GE(s.levelsCompleted, 2);
    EXPECT_GE(s.endLinesReached, 2) << "the levels were not won at their end line";
    EXPECT_GE(s.videosClosed, 1) << "the tutorial clips were never closed";
    EXPECT_GE(s.tutorialStrokes, 3) << "the tutorial has three zones";
    EXPECT_GE(s.levelsStarted, 2);
    EXPECT_FALSE(lockedTapped);
}

TEST_F(AutoplayTest, ALockedClipIsLeftOpenUntilItsButtonUnlocks) {
    // Level 3 brings a new gameplay element, whose clip opens the first time the rider meets it.
    ASSERT_TRUE(CommandRegistry::Instance().Execute("SetSaveLevel 3"));
    InstallAutoplay();
    TutorialManager* tm = TutorialManager::Instance;
    ASSERT_TRUE(tm && tm->Popup && tm->Popup->Button);
    TutoPopUp& popup = *tm->Popup;
    for (int f = 0; f < 6000 && !popup.IsActive; ++f) Frame();
    ASSERT_TRUE(popup.IsActive) << "no clip opened on level 3";
    // Locked as after a failure: the bot waits and taps nothing else (a tap already on its way
    // when the lock came is refused by the button).
    popup.ChangeButtonAvailability(false);
    glm::vec2 where;
    bool waiting = false;
    EXPECT_EQ(NextTap(AutoplayOptions{}, where, waiting), BotTapKind::None);
    EXPECT_TRUE(waiting);
    Frame(120);
    EXPECT_TRUE(popup.IsActive) << "the clip was closed while its button was locked";
    EXPECT_EQ(AutoplayStatistics().videosClosed, 0);
    popup.ChangeButtonAvailability(true);
    EXPECT_EQ(NextTap(AutoplayOptions{}, where, waiting), BotTapKind::TutorialVideo);
    for (int f = 0; f < 120 && popup.IsActive; ++f) Frame();
    EXPECT_FALSE(popup.IsActive) << "the bot never closed the unlocked clip";
    EXPECT_EQ(AutoplayStatistics().videosClosed, 1);
}

}  // namespace
}  // namespace vorlin::testing

namespace vorlin::testing {
namespace {

// With every video ready at once, the end screen's offers (five-fold collect, bonus level, new
// skin, chest room) come up as often as the rules allow; whichever of them the game has, the
// player always has something to press and the levels go on.
TEST_F(AutoplayTest, WithVideosAlwaysReadyEveryEndScreenLeadsOnToTheNextLevel) {
    Settings::SetFloat("Desktop.AdLoadSeconds", 0.0f);
    Settings::SetFloat("Desktop.VideoSeconds", 1.0f);
    Kx::Platform().Update(100.0f);  // every placement loaded
    ASSERT_TRUE(CommandRegistry::Instance().Execute("SetSaveLevel 5"));
    InstallAutoplay();
    for (int f = 0; f < 30000 && AutoplayStatistics().levelsCompleted < 5; ++f) Frame();
    const AutoplayStats s = AutoplayStatistics();
    EXPECT_GE(s.levelsCompleted, 5) << "started " << s.levelsStarted << " failed " << s.levelsFailed;
    EXPECT_GE(s.bonusLevelsStarted, 1) << "the bonus-level offer was met and taken";
    Settings::DeleteAll();
}

}  // namespace
}  // namespace vorlin::testing

namespace vorlin::testing {
namespace {

// Three keys held when a level is won: the bot's taps take the collect button to the chest room,
// open three chests and leave; the save then holds their prizes and no key.
TEST_F(AutoplayTest, WithThreeKeysTheBotOpensThreeChestsAfterALevel) {
    ASSERT_TRUE(CommandRegistry::Instance().Execute("SetSaveLevel 3"));
    ASSERT_TRUE(CommandRegistry::Instance().Execute("GainKey 3"));
    Frame(2);
    ASSERT_EQ(GameController::GameSave()->KeyAmount, 3);
    InstallAutoplay();
    for (int f = 0; f < 6000 && AutoplayStatistics().levelsStarted < 2; ++f) Frame();
    std::ifstream in(dir / "save.json");
    const nlohmann::json save = nlohmann::json::parse(in, nullptr, false)["GameSave"];
    ASSERT_TRUE(save.is_object());
    EXPECT_EQ(save["KeyAmount"], 0);
    const ChestRoom* room = ChestRoom::Instance;
    ASSERT_NE(room, nullptr);
    int opened = 0, coins = 0;
    for (const ChestCell* c : room->Cells()) {
        opened += c->Opened();
        coins += std::max(0, c->Prize());
    }
    EXPECT_EQ(opened, 3);
    EXPECT_GE(save["CurrencyAmount"].get<int>(), coins);
}

}  // namespace
}  // namespace vorlin::testing

namespace vorlin::testing {
namespace {

// Score-panel chests that open on easter eggs: the codes' view opens (from the end screen's egg
// button or, when the egg came after the end screen, over the start screen); the bot closes it
// (never taking its video, ready here) and the levels go on.
TEST_F(AutoplayTest, AnEggFoundInAPanelChestIsOpenedAndTheLevelsGoOn) {
    Settings::SetFloat("Desktop.AdLoadSeconds", 0.0f);
    Kx::Platform().Update(100.0f);  // every placement loaded
    ASSERT_TRUE(CommandRegistry::Instance().Execute("SetSaveLevel 5"));
    ChestHooks& chests = FinishSequence::Instance->chestHooks;
    chests.HoldsEgg = [real = chests.HoldsEgg](float) { return real(0.9f); };  // every chest an egg
    InstallAutoplay();
    for (int f = 0; f < 20000 && AutoplayStatistics().levelsCompleted < 3; ++f) Frame();
    const AutoplayStats s = AutoplayStatistics();
    EXPECT_GE(s.levelsCompleted, 3) << "started " << s.levelsStarted << " failed " << s.levelsFailed;
    EXPECT_GE(s.codeViewsClosed, 1) << "no egg shown in three levels";
    ASSERT_NE(CDKManager::Instance, nullptr);
    EXPECT_FALSE(CDKManager::Instance->ViewsShown());
    EXPECT_FALSE(CDKManager::Instance->GetEgg);
    Settings::DeleteAll();
}

// An egg waiting when the level ends: the end screen shows only its egg button; the bot taps it,
// closes the view, and the end screen goes on to the collect.
TEST_F(AutoplayTest, AnEggWaitingAtTheEndScreenIsOpenedByItsButton) {
    ASSERT_TRUE(CommandRegistry::Instance().Execute("SetSaveLevel 5"));
    InstallAutoplay();
    for (int f = 0; f < 3000 && !GameController::Instance->IsLevelPlaying; ++f) Frame();
    ASSERT_TRUE(GameController::Instance->IsLevelPlaying);
    CDKManager::Instance->GetEgg = true;
    for (int f = 0; f < 20000 && AutoplayStatistics().levelsStarted < 2; ++f) Frame();
    const AutoplayStats s = AutoplayStatistics();
    EXPECT_EQ(s.eggsOpened, 1);
    EXPECT_EQ(s.codeViewsClosed, 1);
    EXPECT_GE(s.levelsStarted, 2);
}

}  // namespace
}  // namespace vorlin::testing
