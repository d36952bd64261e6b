/*
 * Checks the world map of the start and end screens, the minimap of a running level, and what the
 * state dump reports about both. The tests set the saved level, let the map draw, and read back
 * its texts, marker colours and pictures. The arithmetic is the same throughout: the level divided
 * by MiniWorldSize picks the look, wrapping after the last one, and the remainder picks the
 * marker.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/decor/Environment.h"

#include "engine/debug/CommandRegistry.h"
#include "game/core/FrameLoop.h"
#include "game/core/StateDump.h"
#include "game/decor/EnvironmentsManager.h"
#include "game/decor/MiniMap.h"
#include "game/decor/WorldMap.h"
#include "game/ui/CustomButton.h"
#include "game/ui/UiText.h"
#include "tests/ui_game/ScreensFixture.h"

namespace vorlin::testing {
namespace {

// The helpers go through the singletons on each call, so a test starts the game before using them
// and sees later changes to MiniWorldSize.
class MapsTest : public ScreensFixture {
protected:
    WorldMap& map() { return *WorldMap::Instance; }
    // There is one layout per mini world size, and at() throws for a size that has none.
    const std::vector<Image*>& Markers() { return map().Layouts.at(gc().MiniWorldSize)->LevelsImages; }
    // Writes one letter per marker, in order: P passed, C current, w still white, and ? for
    // another colour, such as one halfway through a tween.
    std::string Colours() {
        std::string s;
        for (Image* m : Markers())
            s += m->color == map().PassedColor    ? 'P'
                 : m->color == map().CurrentColor ? 'C'
                 : m->color == Color::White()     ? 'w'
                                                  : '?';
        return s;
    }
    const Environment& Set(int i) { return *EnvironmentsManager::Instance->Sets[size_t(i)]; }
};

TEST_F(MapsTest, StartScreenPlacesTheLevelInItsMiniWorld) {
    StartGame();
    ASSERT_NE(WorldMap::Instance, nullptr);
    EXPECT_TRUE(Shown(map().VisualRoot)) << "the start screen shows the map";
    gc().MiniWorldSize = 4;
    const int sets = int(EnvironmentsManager::Instance->Sets.size());
    struct Case {
        int level;
        const char* text;
        const char* colours;
        int world;
    };
    // Level 7 of worlds of 4 is 7 / 4 = 1 and 7 % 4 = 3: the second look, with three markers
    // passed and the fourth current. Level 4 * sets + 2 lies one world past the last look, so it
    // wraps to look 0 with the third marker current.
    for (const Case& c : {Case{7, "8", "PPPC", 1}, Case{0, "1", "Cwww", 0}, Case{9, "10", "PCww", 2},
                          Case{4 * sets + 2, nullptr, "PPCw", 0}}) {
        save().LevelIdx = c.level;
        map().Show(false);
        const std::string text = UiText::Format("LevelX", std::to_string(c.level + 1));
        EXPECT_EQ(map().LevelText->text(), text) << c.level;
        EXPECT_EQ(Colours(), c.colours) << c.level;
        EXPECT_EQ(map().CurrentWorldPicto->sprite(), Set(c.world).UISprite) << c.level;
        EXPECT_EQ(map().NextWorldPicto->sprite(), Set((c.world + 1) % sets).UISprite) << c.level;
        EXPECT_TRUE(Shown(map().NextWorldPictoRoot));
        EXPECT_TRUE(Shown(map().Layouts.at(4)));
        // Only the layout of the current size may show; the others would draw over it.
        EXPECT_FALSE(Shown(map().Layouts.at(10)));
    }
    // Starting the level closes it.
    Tap(refs().StartTapArea->gameObject());
    EXPECT_FALSE(Shown(map().VisualRoot));
}

TEST_F(MapsTest, EndScreenShowsTheFinishedLevelTurningPassed) {
    StartGame();
    gc().MiniWorldSize = 4;
    save().LevelIdx = 8;  // level 8 (index 7) was just won
    // The save already points at the next level, so the end screen steps back by one: index 7
    // gives the text "8" and the fourth marker of the second world.
    map().Show(true);
    EXPECT_EQ(map().LevelText->text(), UiText::Format("LevelX", "8"));
    EXPECT_EQ(Colours(), "PPPw") << "the finished marker waits";
    EXPECT_EQ(map().CurrentWorldPicto->sprite(), Set(1).UISprite);
    Seconds(0.35f);
    EXPECT_NE(Markers()[3]->color, Color::White()) << "the pulse has begun";
    Seconds(0.6f);
    EXPECT_EQ(Colours(), "PPPP");
    // The pulse scales the marker's parent, which has to end at its normal size.
    EXPECT_NEAR(Markers()[3]->transform().Parent()->LocalScale().x, 1.0f, 1e-4f);

    save().LevelIdx = 0;
    // With index 0 there is no level to step back to, so the map stays on the first level instead
    // of showing "0".
    map().Show(true);
    EXPECT_EQ(map().LevelText->text(), UiText::Format("LevelX", "1"));
}

TEST_F(MapsTest, BonusLevelShowsOneMarkerAndTheBonusPicture) {
    StartGame();
    // The bonus flag outranks the saved level, so the level text, the numbered layouts and the
    // next world's picture all give way.
    gc().IsBonusLevel = true;
    map().Show(false);
    ASSERT_NE(map().BonusLevelLayout, nullptr);
    EXPECT_TRUE(Shown(map().BonusLevelLayout));
    EXPECT_EQ(map().BonusLevelLayout->LevelsImages.front()->color, map().CurrentColor);
    EXPECT_EQ(map().CurrentWorldPicto->sprite(), EnvironmentsManager::Instance->BonusSet->UISprite);
    EXPECT_FALSE(Shown(map().NextWorldPictoRoot));
    EXPECT_FALSE(Shown(map().LevelText));
    for (const auto& [size, layout] : map().Layouts) EXPECT_FALSE(Shown(layout)) << size;
}

TEST_F(MapsTest, MinimapFillsDuringTheLevelAndNeverGoesBack) {
    StartGame();
    gc().SetSaveLevel(14);
    Tap(refs().StartTapArea->gameObject());
    ASSERT_TRUE(gc().IsLevelPlaying);
    Seconds(0.5f);
    if (Shown(refs().SuperPowerPopup)) Tap(refs().SpCloseBtn->gameObject());  // the offer before a level
    // A pause or an open video popup would hold the rider still, and the progress checks below
    // would then fail for the wrong reason.
    ASSERT_FALSE(gc().GameInPause);
    ASSERT_FALSE(FrameLoop::Instance->hooks.IsTutoVideoPopupActive());
    ASSERT_NE(MiniMap::Instance, nullptr);
    MiniMap& mini = *MiniMap::Instance;
    const float half = mini.barHalfLength;
    // With a bar of no length the marker's expected x would be 0 at any progress, and the position
    // checks would prove nothing.
    ASSERT_GT(half, 100.0f);
    EXPECT_LT(mini.Progress(), 0.05f);
    // The frame loop fills it as the rider runs; the marker rides the fill.
    float last = mini.Progress();
    for (int i = 0; i < 4; ++i) {
        Seconds(1.0f);
        // Standing still for a second is allowed, going back is not; the check after the loop asks
        // for real movement.
        EXPECT_GE(mini.Progress(), last);
        last = mini.Progress();
    }
    EXPECT_GT(last, 0.02f);
    // Progress 0 to 1 maps to -half to half, so 0.25 puts the marker at -half / 2.
    EXPECT_NEAR(mini.RunningMan->anchoredPosition().x, -half + 2 * half * last, 1e-2f);

    mini.Refresh(0.5f);
    EXPECT_FLOAT_EQ(mini.Progress(), 0.5f);
    EXPECT_NEAR(mini.RunningMan->anchoredPosition().x, 0.0f, 1e-3f);
    // A smaller value is ignored, so the bar stays at 0.5, and 1.7 below is cut to 1.
    mini.Refresh(0.3f);
    EXPECT_FLOAT_EQ(mini.Progress(), 0.5f);
    mini.Refresh(1.7f);
    EXPECT_FLOAT_EQ(mini.Progress(), 1.0f);
    EXPECT_NEAR(mini.RunningMan->anchoredPosition().x, half, 1e-3f);
    EXPECT_NEAR(mini.RunningMan->anchoredPosition().y, mini.runningManOffsetY, 1e-3f);

    // The next level start puts it back.
    gc().OnLevelStarted.Invoke(std::nullopt);
    EXPECT_FLOAT_EQ(mini.Progress(), 0.0f);
    EXPECT_NEAR(mini.RunningMan->anchoredPosition().x, -half, 1e-3f);
}

TEST_F(MapsTest, StateDumpNamesTheLookAndTheProgress) {
    StartGame();
    auto dump = [] { return nlohmann::json::parse(StateDump::Json()); };
    gc().SetSaveLevel(25);
    // For a size of 10 this is 25 / 10 = 2. It is compared without wrapping, so there must be more
    // looks than that.
    const int world = 25 / gc().MiniWorldSize;
    nlohmann::json j = dump();
    EXPECT_EQ(j["environment"]["index"], world);
    EXPECT_EQ(j["environment"]["name"], Set(world).Name);
    EXPECT_EQ(j["environment"]["bonus"], false);
    EXPECT_EQ(j["minimap"]["progress"], 0.0);
    gc().BonusLevel();
    j = dump();
    EXPECT_EQ(j["environment"]["bonus"], true);
    EXPECT_EQ(j["environment"]["name"], EnvironmentsManager::Instance->BonusSet->Name);
    EXPECT_EQ(j["environment"]["index"], world) << "a bonus level keeps the index";
    // The override replaces the bonus look that is applied at this point.
    EnvironmentsManager::Instance->SetEnvironementTest(4);
    EXPECT_EQ(dump()["environment"]["name"], Set(4).Name);
}

TEST_F(MapsTest, SetSaveLevelRedrawsTheStartScreensMapAtOnce) {
    StartGame();
    auto shown = [] { return nlohmann::json::parse(StateDump::Json())["worldmap"]; };
    ASSERT_TRUE(shown()["shown"]);
    const int size = gc().MiniWorldSize, sets = int(EnvironmentsManager::Instance->Sets.size());
    ASSERT_GE(size, 2);
    // With a size of 10 this is level 31: 31 / 10 = 3 and 31 % 10 = 1, so marker 0 is passed and
    // marker 1 is current.
    const int level = 3 * size + 1;  // the second level of the fourth mini world
    // No Show() follows, so the command itself has to redraw the open map.
    ASSERT_TRUE(CommandRegistry::Instance().Execute("SetSaveLevel " + std::to_string(level)));
    nlohmann::json j = shown();
    EXPECT_EQ(j["levelText"], UiText::Format("LevelX", std::to_string(level + 1)));
    EXPECT_EQ(j["current"], Set(3 % sets).Name);
    EXPECT_EQ(j["next"], Set(4 % sets).Name);
    ASSERT_EQ(j["markers"].size(), size_t(size));
    EXPECT_EQ(j["markers"][0], "passed");
    EXPECT_EQ(j["markers"][1], "current");
    EXPECT_EQ(j["markers"][size_t(size - 1)], "ahead");

    // The end screen's map keeps the level just played when the next one is built.
    map().Show(true);
    const nlohmann::json end = shown()["levelText"];
    ASSERT_TRUE(CommandRegistry::Instance().Execute("SetSaveLevel 0"));
    // The save has changed to level 0 by now, but a map opened as the end screen must not follow
    // it.
    EXPECT_EQ(shown()["levelText"], end);
    // A hidden map stays hidden.
    map().Close();
    ASSERT_TRUE(CommandRegistry::Instance().Execute("SetSaveLevel 5"));
    EXPECT_FALSE(shown()["shown"]);
}

}  // namespace
}  // namespace vorlin::testing
