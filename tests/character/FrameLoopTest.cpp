/*
 * Runs the frame loop on a small hand-built world and checks what it decides: time scale, pause,
 * the floor and chunk a rider is in, which columns stay active, the shop view and the state dump.
 * BuildScene has to come first, because the controller, the loop and its hooks exist only
 * afterwards. Some tests run whole frames through the application. The chunk tests place a rider
 * by hand and call UpdateCharacters themselves, so that position alone decides the outcome.
 */
#include <nlohmann/json.hpp>

#include <fstream>

#include "RiderFixture.h"
#include "engine/debug/CommandRegistry.h"
#include "game/core/StateDump.h"
#include "game/world/Chunk.h"
#include "game/world/WorldBuilder.h"

using namespace vorlin;
using vorlin::testing::RiderFixture;

namespace {

class FrameLoopTest : public RiderFixture {
protected:
    // Only feeds the event to Input; callers run frames afterwards so that the loop can act on it.
    void PressPointer(bool down) {
        RawInputEvent e;
        e.kind = down ? RawInputEvent::Kind::PointerDown : RawInputEvent::Kind::PointerUp;
        e.position = {100.0f, 100.0f};
        Input::Feed(e);
    }
    // A rider that never moves by itself (no level running for it) at x, y.
    CharacterController& StandIn(float x, float y) {
        // Made without GeneratePlayer, so the loop does not know this rider. A test that goes
        // through Rider() must store the object in playerReference first.
        GameObject* go = Application::Instance().scene().CreateGameObject("StandIn");
        go->transform().SetPosition({x, y, 0.0f});
        return *go->AddComponent<CharacterController>();
    }
    // A world of `columns` columns on one floor, chunk i entered at x = 10 i.
    WorldBuilder& MakeWorld(int columns, int floors = 1) {
        Scene& scene = Application::Instance().scene();
        auto* wb = scene.CreateGameObject("World")->AddComponent<WorldBuilder>();
        // One chunk list for each floor, sized up front because the loop below indexes it by
        // floor.
        wb->_curChunks.assign(size_t(floors), {});
        for (int c = 0; c < columns; ++c) {
            GameObject* col = scene.CreateGameObject("Column");
            wb->Columns.emplace_back(col);
            for (int f = 0; f < floors; ++f) {
                Chunk* chunk = scene.CreateGameObject("Chunk", &col->transform())->AddComponent<Chunk>();
                chunk->XEntryPos = 10.0f * float(c);
                chunk->FloorNumber = f;
                chunk->ColumnNumber = c;
                // Columns are built in rising order, so _curChunks[f][c] is the chunk of column c
                // on floor f. With c = 3 its XEntryPos is 30.
                wb->_curChunks[size_t(f)].emplace_back(chunk);
            }
        }
        return *wb;
    }
    // Indices come out in rising order, so a test can compare them with a literal list.
    std::vector<int> ActiveColumns(const WorldBuilder& wb) {
        std::vector<int> out;
        for (size_t i = 0; i < wb.Columns.size(); ++i)
            if (wb.Columns[i]->activeSelf()) out.push_back(int(i));
        return out;
    }
};

// The table fixes which rule wins. An ad beats everything and gives 1. Drawing with reduction on
// comes next, 0.8 or 0.9 in a boost or bonus level, and hides the tutorial zone's 0.1. The zone
// counts only when drawing does not already slow time.
TEST_F(FrameLoopTest, TimeScaleRulesInTheirOrder) {
    struct Case {
        const char* name;
        bool reduce, pointer, boost, bonus, tutoZone, ad;
        float expected;
    };
    const Case cases[] = {
        {"drawing slows time", true, true, false, false, false, false, 0.8f},
        {"drawing in boost", true, true, true, false, false, false, 0.9f},
        {"drawing in a bonus level", true, true, false, true, false, false, 0.9f},
        {"drawing without ReduceTimeWhenDrawing", false, true, false, false, false, false, 1.0f},
        {"tutorial zone without drawing", false, false, false, false, true, false, 0.1f},
        {"tutorial zone while drawing and reducing", true, true, false, false, true, false, 0.8f},
        {"tutorial zone, not reducing", false, true, false, false, true, false, 0.1f},
        {"an ad leaves the scale at 1", true, true, false, false, true, true, 1.0f},
        {"nothing", true, false, false, false, false, false, 1.0f},
    };
    for (const Case& c : cases) {
        // A case must not inherit the pressed pointer or the hooks of the case before it, so the
        // application, the input and the scene are set up anew.
        Application::Instance().Reset();
        Input::Reset();
        BuildScene();
        gc().Save().LevelIdx = 3;
        gc().IsBonusLevel = c.bonus;
        FrameLoop::Instance->ReduceTimeWhenDrawing = c.reduce;
        // The hooks hold a reference to the table row, which outlives the frames run in this pass.
        loop->hooks.IsBoostActive = [&c] { return c.boost; };
        loop->hooks.IsTutoZoneActive = [&c] { return c.tutoZone; };
        loop->hooks.IsShowingAd = [&c] { return c.ad; };
        gc().StartLevel(false);
        if (c.pointer) PressPointer(true);
        Frame(2);
        EXPECT_FLOAT_EQ(Time::timeScale(), c.expected) << c.name;
    }
}

// Same press and same reduction as the first row of the table above, which gives 0.8 on level 3.
// On level 0, with no zone hook set, the scale has to stay at 1.
TEST_F(FrameLoopTest, TheTutorialLevelOutsideAZoneDoesNotSlowDrawing) {
    BuildScene();
    gc().Save().LevelIdx = 0;
    FrameLoop::Instance->ReduceTimeWhenDrawing = true;
    gc().StartLevel(false);
    PressPointer(true);
    Frame(2);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(FrameLoopTest, PauseStopsGameTimeAndTweens) {
    BuildScene();
    gc().Save().LevelIdx = 3;
    gc().StartLevel(false);
    float value = 0.0f;
    // Six frames are 0.1 seconds, so this one-second tween is still near its start when the pause
    // comes and has room left to move after it.
    Tweens::Value(0.0f, 1.0f, 1.0f, [&value](float v) { value = v; }).SetEase(Ease::Linear);
    Frame(6);
    gc().GameInPause = true;
    // One frame for the pause to take effect; the values to compare are read only after it.
    Frame(1);
    const double gameTime = Time::time();
    const float reached = value;
    Frame(60);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
    // Compared exactly: sixty paused frames may not add even a rounding error to game time.
    EXPECT_EQ(Time::time(), gameTime);
    EXPECT_EQ(value, reached);
    gc().GameInPause = false;
    Frame(3);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_GT(value, reached);
}

// The cases fit floors 14 units high: 13.9 is still floor 0, 14 is floor 1 and 29.5 is floor 2.
// Heights below zero count as floor 0 and not as a negative index.
TEST_F(FrameLoopTest, FloorIndexOfTheRider) {
    BuildScene();
    struct Case {
        float y;
        int floor;
    };
    for (const Case c :
         {Case{-30.0f, 0}, Case{-0.5f, 0}, Case{0.0f, 0}, Case{13.9f, 0}, Case{14.0f, 1}, Case{29.5f, 2}}) {
        CharacterController& r = StandIn(0.0f, c.y);
        EXPECT_EQ(FrameLoop::Instance->GetCharacterFloorIndex(r), c.floor) << c.y;
    }
}

// ChunkIndex is the next chunk to enter, so entering chunk i leaves it at i + 1. Entering also
// moves the window to columns i - 1 to i + 2: at x = 35 the rider enters chunk 3 and columns 2 to
// 5 are on. At x = 15 column 4 is still on from the opening window.
TEST_F(FrameLoopTest, EnteringChunksMovesTheColumnWindow) {
    BuildScene();
    WorldBuilder& wb = MakeWorld(8);
    gc().Save().LevelIdx = 3;
    FrameLoop& loop = *FrameLoop::Instance;
    loop.OpenFirstColumnWindow();
    EXPECT_EQ(ActiveColumns(wb), (std::vector<int>{0, 1, 2, 3, 4}));
    // Switched on again by hand, so that the check below shows a later pass turning them off and
    // not just the opening call.
    for (int i = 5; i < 8; ++i) wb.Columns[size_t(i)]->SetActive(true);
    Seconds(1.1f);  // a second of real time later, every column from 5 on is off again
    EXPECT_EQ(ActiveColumns(wb), (std::vector<int>{0, 1, 2, 3, 4}));

    // The rider is created only now, so none of the frames run above could advance its ChunkIndex.
    gc().playerReference = &StandIn(0.0f, 0.0f).gameObject();
    CharacterController& r = *loop.Rider();
    struct Step {
        float x;
        int chunkIndexAfter;
        std::vector<int> active;
    };
    const Step steps[] = {
        {5.0f, 1, {0, 1, 2, 3, 4}},
        {15.0f, 2, {0, 1, 2, 3, 4}},
        {25.0f, 3, {1, 2, 3, 4}},
        {35.0f, 4, {2, 3, 4, 5}},
        {45.0f, 5, {3, 4, 5, 6}},
        {55.0f, 6, {4, 5, 6, 7}},
        // near the end the two next columns are no longer opened
        {65.0f, 7, {5, 6, 7}},
        {75.0f, 8, {6, 7}},
        {85.0f, 8, {6, 7}},  // past the last chunk nothing more is entered
    };
    for (const Step& s : steps) {
        r.transform().SetPosition({s.x, 0.0f, 0.0f});
        // One update for each position. Entries lie 10 apart, as do the steps, so no step crosses
        // more than one of them.
        loop.UpdateCharacters();
        EXPECT_EQ(r.ChunkIndex, s.chunkIndexAfter) << s.x;
        EXPECT_EQ(ActiveColumns(wb), s.active) << s.x;
    }
    // One entry for each chunk entered, in order. The last step at x = 85 must not have added a
    // ninth.
    ASSERT_EQ(r.LastChunks.size(), 8u);
    EXPECT_EQ(r.LastChunks[3].Get(), wb._curChunks[0][3].Get());
}

TEST_F(FrameLoopTest, TheTutorialLevelKeepsEveryColumn) {
    BuildScene();
    WorldBuilder& wb = MakeWorld(6);
    gc().Save().LevelIdx = 0;
    gc().playerReference = &StandIn(25.0f, 0.0f).gameObject();
    // Set by hand so that a single update at x = 25 enters chunk 2, whose entry is at 20. On level
    // 3 that step switches column 0 off; here all six must stay on.
    FrameLoop::Instance->Rider()->ChunkIndex = 2;
    FrameLoop::Instance->UpdateCharacters();
    EXPECT_EQ(FrameLoop::Instance->Rider()->ChunkIndex, 3);
    EXPECT_EQ(ActiveColumns(wb).size(), 6u);
}

TEST_F(FrameLoopTest, ShopOpensWithEveryColumnOffAndTheRiderTilted) {
    BuildScene();
    // Four columns fit in the five-column opening window, so all of them are back after closing
    // whether it opens that window or everything.
    WorldBuilder& wb = MakeWorld(4);
    gc().playerReference = &StandIn(0.0f, 0.0f).gameObject();
    FrameLoop::Instance->OnShopOpened();
    EXPECT_TRUE(ActiveColumns(wb).empty());
    EXPECT_NEAR(FrameLoop::Instance->Rider()->transform().EulerAngles().z, 12.0f, 1e-3f);
    FrameLoop::Instance->OnShopClosed();
    EXPECT_EQ(ActiveColumns(wb).size(), 4u);
    EXPECT_NEAR(FrameLoop::Instance->Rider()->transform().EulerAngles().z, 0.0f, 1e-3f);
}

TEST_F(FrameLoopTest, DumpStateWritesTheRunUnderTheDataFolderOnly) {
    BuildScene();
    MakeWorld(6);
    gc().Save().LevelIdx = 4;
    gc().playerReference = &StandIn(12.0f, 3.0f).gameObject();
    gc().StartLevel(false);
    // Goes through the command registry, so the command's name and its argument are covered too.
    // No frame runs between StartLevel and the dump, which keeps the rider at exactly x = 12.
    ASSERT_TRUE(CommandRegistry::Instance().Execute("DumpState state.json"));
    std::ifstream in(dir / "state.json");
    ASSERT_TRUE(in.good());
    const nlohmann::json j = nlohmann::json::parse(in);
    EXPECT_EQ(j["LevelIdx"], 4);
    EXPECT_EQ(j["IsLevelPlaying"], true);
    EXPECT_EQ(j["EndReached"], false);
    EXPECT_EQ(j["GameInPause"], false);
    EXPECT_EQ(j["rider"]["state"], "Walking");
    EXPECT_FLOAT_EQ(j["rider"]["position"][0].get<float>(), 12.0f);
    // The rider's y of 3 is below 14, hence floor 0.
    EXPECT_EQ(j["rider"]["floor"], 0);
    // For these keys only their presence is checked, not their values.
    for (const char* key : {"ChunkIndex", "IsInvicible", "IsDead", "GroundSteepiness", "horizontalSpeed",
                            "verticalSpeed", "PlateformCapacity"})
        EXPECT_TRUE(j["rider"].contains(key)) << key;
    for (const char* key : {"position", "yaw", "pitch", "distance", "offset", "SpeedLimit"})
        EXPECT_TRUE(j["camera"].contains(key)) << key;
    // The sixth column is off although the test never opens the window itself.
    EXPECT_EQ(j["activeColumns"], nlohmann::json::array({0, 1, 2, 3, 4}));
    for (const char* key :
         {"timeScale", "CurrentTimeScale", "PlayerCrossTheLine", "ramps", "collectiblesCollected"})
        EXPECT_TRUE(j.contains(key)) << key;

    // A name may neither climb out of the data folder nor reach into a subfolder; the bare ".."
    // has no separator and is refused as well.
    for (const char* bad : {"../escape.json", "sub/dir.json", ".."})
        EXPECT_FALSE(StateDump::Write(bad)) << bad;
    // Looks on disk too, since a refusal that had still written the file would return false just
    // the same.
    EXPECT_FALSE(std::filesystem::exists(dir.parent_path() / "escape.json"));
}

}  // namespace
