// Numbers from commands and from the game's own counting stay in their ranges: nothing wraps,
// nothing out of range is taken, and the finish copes with any height the rider can reach.
#include <chrono>
#include <climits>
#include <cmath>
#include <limits>

#include "GameFixture.h"
#include "engine/debug/CommandRegistry.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraRig.h"
#include "game/core/JSONUtils.h"
#include "game/ending/Ending.h"
#include "game/ending/EndingPanelsManager.h"

using namespace vorlin;
using vorlin::testing::GameFixture;

namespace {
using Ranges = GameFixture;

bool Exec(const std::string& line) {
    return CommandRegistry::Instance().Execute(line);
}
}  // namespace

TEST_F(Ranges, CommandsRefuseNumbersOutsideTheSavesRanges) {
    StartGame();
    gc().ResetSave();  // a scene load: every command is still registered once, so each refusal is one line
    Frame(3);
    // Starting values that none of the commands below ask for, so a level, key count or gift ratio
    // that is taken shows as a change.
    save().LevelIdx = 7;
    save().KeyAmount = 1;
    save().GiftRatio = 2;
    // 18446744073709551615 is 2^64 - 1, which turns into -1 when forced into a signed 64-bit
    // integer. The nan and inf cases are not finite, so a comparison with a range alone may not
    // stop them.
    for (const char* line :
         {"SetSaveLevel 2147483647", "SetSaveLevel -1", "SetSaveLevel 100000", "GainKey 2147483647",
          "GainKey -1", "SetGiftRatio -2147483648", "SetGiftRatio 100", "SetSaveLevel 18446744073709551615",
          "SetCharacterScale nan", "TeleportPlayerToEnd inf 3 10 false"}) {
        SCOPED_TRACE(line);
        logs.clear();
        Exec(line);
        EXPECT_EQ(logs.size(), 1u) << ::testing::PrintToString(logs);
        EXPECT_EQ(save().LevelIdx, 7);
        EXPECT_EQ(save().KeyAmount, 1);
        EXPECT_EQ(save().GiftRatio, 2);
    }
    // One key is held, so 1 + 3 would give 4. The amount stops at 3, and KeyGivenThisWorld reads
    // 2, the keys really added.
    Exec("GainKey 3");
    EXPECT_EQ(save().KeyAmount, 3);  // a chest takes three, never more
    EXPECT_EQ(save().KeyGivenThisWorld, 2);
}

TEST_F(Ranges, TheLastLevelIsPlayedAgainAndCountersStopAtTheirMaximum) {
    StartGame();
    Exec("SetSaveLevel " + std::to_string(SaveLimits::kMaxLevelIdx));
    ASSERT_EQ(save().LevelIdx, SaveLimits::kMaxLevelIdx);
    Frame(5);  // the last level is generated and shown like any other
    gc().StartLevel(false);
    // Completing the last level must not step the index past kMaxLevelIdx, and an infinite score
    // has to end within the currency limit.
    gc().LevelComplete(std::numeric_limits<float>::infinity());
    EXPECT_EQ(save().LevelIdx, SaveLimits::kMaxLevelIdx);
    EXPECT_LE(gc().LastScore, float(SaveLimits::kMaxCurrency));
    gc().StartLevel(false);
    // NaN compares false with every number, so a plain minimum or maximum can let it through; the
    // score has to become 0.
    gc().LevelComplete(std::nanf(""));
    EXPECT_EQ(gc().LastScore, 0.0f);

    // One more than INT_MAX overflows a signed int, so the session count must still be INT_MAX
    // after quitting has written the file.
    save().SessionNumber = INT_MAX;
    Application::Instance().Quit();
    auto back = JSONUtils::LoadJson("save.json");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GameSave.SessionNumber, INT_MAX);
    EXPECT_EQ(back->GameSave.LevelIdx, SaveLimits::kMaxLevelIdx);
}

TEST_F(Ranges, ATeleportFarAboveTheTowerReturnsAtOnceAndThePanelsStayInRange) {
    StartGame();
    gc().StartLevel(false);
    Frame(2);
    const auto start = std::chrono::steady_clock::now();
    // Work that grows with the height would not finish in time at 1e12; the limit of one second
    // covers the command and the 30 frames.
    Exec("TeleportPlayerToEnd(1e12, 3, 10, false)");
    Frame(30);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0);

    ASSERT_TRUE(Ending::Current && Ending::Current->PanelsManager);
    EndingPanelsManager& panels = *Ending::Current->PanelsManager;
    panels.Init();
    // Converting a float to an int is undefined for NaN and for values outside the int range, so
    // the height must be bounded before it becomes an offset.
    for (float y : {1e12f, std::numeric_limits<float>::max(), std::numeric_limits<float>::infinity(),
                    std::nanf(""), -1e30f, 0.0f}) {
        SCOPED_TRACE(y);
        CameraRig::Instance()->transform().SetPosition(glm::vec3(0.0f, y, -10.0f));
        const auto before = std::chrono::steady_clock::now();
        panels.UpdateDisplay();
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count(), 0.1);
        EXPECT_GE(panels._offset, 0);
        EXPECT_LE(panels._offset, EndingPanelsManager::MAX_OFFSET);
        EXPECT_NE(panels.GetPanel(panels._offset), nullptr);
    }
}
