/*
 * Runs the whole game without a window to check how it starts up and how a level begins, fails,
 * restarts, is revived and is won. Tests prepare a state through a save file written before
 * StartGame or by changing the loaded record after it, then act through the controller or the
 * debug commands. The outcome is read from the save, the tracked events, the publisher reports and
 * the state dump. StartUp and LevelCycle are two names for the same fixture. A test that plays
 * several cases resets the application between them, and clears the events where it counts them.
 */
#include "GameFixture.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioMixer.h"
#include "engine/debug/CommandRegistry.h"
#include "engine/haptics/Vibrator.h"
#include "engine/io/Settings.h"
#include "engine/platform/Screen.h"
#include "game/core/FrameLoop.h"
#include "game/core/GameHooks.h"
#include "game/core/JSONUtils.h"
#include "game/core/StateDump.h"
#include "game/services/Languages.h"
#include "game/services/LocalizationManager.h"
#include "game/services/SoundManager.h"

using namespace vorlin;
using vorlin::testing::GameFixture;

namespace {
using StartUp = GameFixture;
using LevelCycle = GameFixture;

std::string DimensionText(const TrackedEvent& e, const std::string& key) {
    for (auto& [k, v] : e.dimensions)
        if (k == key)
            return std::visit(
                [](auto& x) {
                    // The branch is chosen at compile time, and both sides yield a std::string,
                    // because std::visit needs one return type for all alternatives.
                    if constexpr (std::is_same_v<std::decay_t<decltype(x)>, std::string>)
                        return x;
                    else
                        return std::to_string(x);
                },
                v);
    return "<none>";
}
}  // namespace

TEST_F(StartUp, FieldOfViewFollowsTheScreenAspect) {
    struct Case {
        float w, h, fov;
    };
    // Up to 16:9 the angle stays 25, as the squarer 1536x2048 shows. Beyond that it grows by
    // 5.46875 for each 7/18 of extra height-to-width ratio: 2340/1080 is exactly 7/18 past 16/9,
    // giving 30.46875. A ratio of 3 gives about 42.19, so there is no upper limit at the tall
    // phone's value.
    for (const Case& c : {Case{1080, 1920, 25.0f}, Case{1080, 2340, 30.46875f}, Case{1536, 2048, 25.0f},
                          Case{1080, 3240, 25.0f + 5.46875f * (3.0f - 16.0f / 9.0f) / (7.0f / 18.0f)}})
        EXPECT_FLOAT_EQ(GameController::FieldOfViewForScreen(c.w, c.h), c.fov) << c.w << "x" << c.h;
}

TEST_F(StartUp, FirstStartGrantsOneSkinOfEachKindAndLaterStartsAddNothing) {
    StartGame();
    EXPECT_EQ(save().UnlockedCharacterSkins, std::vector<std::string>{"Base"});
    EXPECT_EQ(save().UnlockedRampSkins, std::vector<std::string>{"Ice"});
    EXPECT_FALSE(save().NotSeenRVThisSession);
    // Ends the first run but leaves the data folder in place, so the next StartGame is a second
    // launch on what the first one left there.
    Application::Instance().Quit();
    Application::Instance().Reset();
    StartGame();
    EXPECT_EQ(save().UnlockedCharacterSkins.size(), 1u);
    EXPECT_EQ(save().SessionNumber, 1);
}

TEST_F(StartUp, MonetizerEventOnceAndNeverInTheFirstDay) {
    struct Case {
        double hoursSinceInstall;
        bool alreadySent;
        int expected;
    };
    // The first two cases lie on either side of 24 hours. The third is well past them but already
    // marked as sent, so the event must not come again.
    for (const Case& c : {Case{23.9, false, 0}, Case{24.1, false, 1}, Case{100, true, 0}}) {
        VorlinGameSave s;
        s.InstallTime = DateTime::UtcNow().AddHours(-c.hoursSinceInstall);
        s.GameSave.TrackedMonetizerPlayerAfterD1 = c.alreadySent;
        s.GameSave.NeverSeenRV = false;
        // The record has to be on disk before StartGame, which loads it.
        ASSERT_TRUE(JSONUtils::SaveJson(s, "save.json"));
        Application::Instance().Reset();
        // Without this the event sent in an earlier case would be counted again.
        TrackingManager::ClearRecent();
        StartGame();
        EXPECT_EQ(CountEvents("IsPlayerMonetizer"), c.expected) << c.hoursSinceInstall;
        // LastEvent returns null when nothing was sent, so it is followed only where an event is
        // expected.
        if (c.expected) {
            EXPECT_EQ(DimensionText(*LastEvent("IsPlayerMonetizer"), "Monetizer"), "1");
            EXPECT_TRUE(save().TrackedMonetizerPlayerAfterD1);
        }
    }
}

TEST_F(StartUp, MusicMutedIsSentEachTimeSettingsAreAppliedWithMusicOff) {
    VorlinGameSave s;
    s.MusicActive = false;
    ASSERT_TRUE(JSONUtils::SaveJson(s, "save.json"));
    StartGame();
    // EXPECT rather than ASSERT, since ASSERT returns without a value and this lambda has to
    // return one.
    auto musicDb = [] {
        float db = 0.0f;
        EXPECT_TRUE(AudioEngine::Instance().Mixer().GetFloat("MusicVolume", db));
        return db;
    };
    EXPECT_EQ(CountEvents("MusicMuted"), 1);
    EXPECT_FLOAT_EQ(musicDb(), SoundManager::MutedVolume);
    // Nothing changed in between, yet the event is sent again: it follows each call made with
    // music off, not the switch from on to off.
    gc().CheckSettingsValue();
    EXPECT_EQ(CountEvents("MusicMuted"), 2);
    gc().GetSave()->MusicActive = true;
    gc().CheckSettingsValue();
    EXPECT_EQ(CountEvents("MusicMuted"), 2);
    EXPECT_GT(musicDb(), SoundManager::MutedVolume);
}

TEST_F(StartUp, MusicPlaysFromTheGameSceneUnlessTurnedOffAndTheDumpSaysWhatPlays) {
    // On, off, on again: the last round shows that a silent run leaves nothing behind that would
    // keep the next one quiet.
    for (const bool musicOn : {true, false, true}) {
        SCOPED_TRACE(musicOn);
        Application::Instance().Reset();
        VorlinGameSave s;
        s.MusicActive = musicOn;
        ASSERT_TRUE(JSONUtils::SaveJson(s, "save.json"));
        StartGame();
        Frame(30);
        const nlohmann::json dump = nlohmann::json::parse(StateDump::Json());
        ASSERT_TRUE(dump.contains("audio")) << dump.dump();
        const nlohmann::json& audio = dump["audio"];
        const auto& playing = audio["playing"];
        const bool bgmPlays = std::find(playing.begin(), playing.end(), "bgm") != playing.end();
        if (musicOn) {
            EXPECT_EQ(audio["music"], "bgm") << audio.dump();
            EXPECT_TRUE(bgmPlays) << audio.dump();
        } else {
            // The dump must hold the key with a null value. Indexing a const json object with a
            // key it lacks is undefined in nlohmann::json.
            EXPECT_TRUE(audio["music"].is_null()) << audio.dump();
            EXPECT_FALSE(bgmPlays) << audio.dump();
        }
    }
}

TEST_F(LevelCycle, AttemptsTagsAndLevelDimensions) {
    struct Case {
        int level;
        const char* successLevel;
        bool failureHasAttempts;
    };
    // 400 and 401 lie on either side of a limit: up to 400 the level is reported by number and a
    // failure carries no attempts; above it the level becomes "400+" and failures do carry them.
    for (const Case& c : {Case{3, "3", false}, Case{400, "400", false}, Case{401, "400+", true}}) {
        SCOPED_TRACE(c.level);
        Application::Instance().Reset();
        TrackingManager::ClearRecent();
        Desk().ClearCalls();
        StartGame();
        save().LevelIdx = c.level;
        gc().StartLevel(false);
        gc().LevelFailed();
        // The counter starts at 1 and already names the coming attempt, so one failure makes it 2.
        // The win below reports that 2 and then puts the counter back to 1.
        EXPECT_EQ(gc()._currentLevelAttempts, 2);
        EXPECT_TRUE(gc().CreateSameLevel);
        const TrackedEvent* failed = LastEvent("levelFailed");
        ASSERT_NE(failed, nullptr);
        EXPECT_EQ(DimensionText(*failed, "Attempts") != "<none>", c.failureHasAttempts);

        gc().StartLevel(false);
        gc().LevelComplete(12.0f);
        const TrackedEvent* success = LastEvent("levelSuccess");
        ASSERT_NE(success, nullptr);
        EXPECT_EQ(DimensionText(*success, "Level"), c.successLevel);
        EXPECT_EQ(DimensionText(*success, "Attempts"), "2");
        EXPECT_EQ(gc()._currentLevelAttempts, 1);
        EXPECT_EQ(save().LevelIdx, c.level + 1);

        const auto r = LevelReports();
        // Two starts, one failure and one win, in the order start, fail, start, finish.
        ASSERT_EQ(r.size(), 4u);
        // Tags count from 1 while the saved index counts from 0: index 3 is reported as "L_4".
        const std::string start = "L_" + std::to_string(c.level + 1);
        EXPECT_EQ(r[0].method, "startLevel");
        EXPECT_EQ(r[0].a, start);
        EXPECT_EQ(r[1].method, "failLevel");
        EXPECT_EQ(r[1].a, start);
        EXPECT_EQ(r[3].method, "finishLevel");
        EXPECT_EQ(r[3].a, start);  // the advanced index is the start tag of a normal level
    }
}

TEST_F(LevelCycle, BonusLevelKeepsTheIndexAndSavesIt) {
    StartGame();
    save().LevelIdx = 8;
    gc().IsBonusLevel = true;
    gc().StartLevel(false);
    gc().LevelComplete(2.0f);
    // A normal win would make this 9. Because the index stays at 8, the finish tag below is "L_8"
    // although the start tag was "L_9".
    EXPECT_EQ(save().LevelIdx, 8);
    const auto r = LevelReports();
    EXPECT_EQ(r.front().a, "L_9");
    EXPECT_EQ(r.back().a, "L_8");
    // Reads the file back, since the record in memory would look right even if it had never been
    // written.
    auto written = JSONUtils::LoadJson("save.json");
    ASSERT_TRUE(written);
    EXPECT_EQ(written->GameSave.LevelIdx, 8);
}

TEST_F(LevelCycle, LevelEndedWaitsLongerForHighScores) {
    StartGame();
    std::vector<float> waits;
    const int id =
        gc().OnLevelEnded.Subscribe([&](std::optional<float> v) { waits.push_back(v.value_or(-1)); });
    // A score of exactly 3 still waits 1; only the score above it, 3.5, waits 3. An event without
    // a value would show up as -1.
    for (float score : {1.0f, 3.0f, 3.5f}) {
        gc().StartLevel(false);
        gc().LevelComplete(score);
    }
    // The listener writes to a local vector, while the controller lives on until TearDown.
    gc().OnLevelEnded.Unsubscribe(id);
    EXPECT_EQ(waits, (std::vector<float>{1, 1, 3}));
}

TEST_F(LevelCycle, KeysGivenThisWorldResetOnMultiplesOfFive) {
    StartGame();
    for (int level : {0, 1, 4, 5, 6, 10, 12}) {
        save().LevelIdx = level;
        // Set again in each round, because the round before may have cleared it. Level 0 counts as
        // a multiple of five.
        save().KeyGivenThisWorld = 2;
        gc().StartLevel(false);
        EXPECT_EQ(save().KeyGivenThisWorld, level % 5 == 0 ? 0 : 2) << level;
        gc().LevelFailed();
    }
}

TEST_F(LevelCycle, ReviveKeepsLevelStartAndKeyCooldown) {
    StartGame();
    save().LevelIdx = 3;
    gc().StartLevel(false);
    const DateTime firstStart = save().CurrentLevelStart;
    const int cooldown = gc()._keyRemainingCooldown;
    EXPECT_GE(cooldown, 2);
    EXPECT_LT(cooldown, 6);
    gc().LevelFailed();
    // The start draws a cooldown from 2 to 5, so 99 cannot come from a new draw. If it is still
    // there after the revive, nothing was drawn.
    gc()._keyRemainingCooldown = 99;
    gc().StartLevel(true);
    EXPECT_EQ(save().CurrentLevelStart, firstStart);
    EXPECT_EQ(gc()._keyRemainingCooldown, 99);
    // A revived level begins in slow motion; thirty frames, half a second, are enough to be back
    // at full speed.
    EXPECT_FLOAT_EQ(gc().CurrentTimeScale, 0.3f);
    Frame(30);
    EXPECT_FLOAT_EQ(gc().CurrentTimeScale, 1.0f);
}

TEST_F(LevelCycle, RestartWaitsTwoSecondsOfGameTimeAndTwoTapsRestartOnce) {
    StartGame();
    int generated = 0;
    gc().LevelGenerationBuilds.Subscribe([&](int) { ++generated; });
    gc().StartLevel(false);
    gc().RestartGame();
    // The second tap comes while the first restart is still waiting. It must neither count another
    // attempt, which would make 3, nor build the level twice.
    gc().RestartGame();
    EXPECT_EQ(gc()._currentLevelAttempts, 2);
    // 115 frames are about 1.92 seconds, just short of the wait. Ten more make 2.08, just past it,
    // and the 200 after that leave ample time for a wrong second build to show.
    Frame(115);
    EXPECT_EQ(generated, 0);
    Frame(10);
    EXPECT_EQ(generated, 1);
    Frame(200);
    EXPECT_EQ(generated, 1);
}

TEST_F(LevelCycle, GenerationPhasesRunInOrderAndListenersLeaveWithTheirOwner) {
    StartGame();
    std::vector<std::string> order;
    GameObject* owner = Application::Instance().scene().CreateGameObject("Listener");
    // Subscribed in the reverse of the expected order, so the result can come only from the order
    // of the phases and not from that of the subscriptions.
    gc().LevelGenerationDone.Subscribe(*owner, [&](int) { order.push_back("done"); });
    gc().LevelGenerationBuilds.Subscribe(*owner, [&](int) { order.push_back("build"); });
    gc().LevelGenerationStarts.Subscribe(
        *owner, [&](int level) { order.push_back("start " + std::to_string(level)); });
    gc().SetSaveLevel(4);
    EXPECT_EQ(order, (std::vector<std::string>{"start 4", "build", "done"}));
    EXPECT_EQ(save().LevelIdx, 4);

    Application::Instance().scene().Destroy(owner);
    // Destruction takes effect with the frame, so one has to run before the listeners can be
    // expected to be gone.
    Frame(1);
    order.clear();
    gc().SetSaveLevel(5);
    EXPECT_TRUE(order.empty()) << "a destroyed owner's listeners must be gone";
    // Shows that the level really was changed, so the empty list above is not just a command that
    // did nothing.
    EXPECT_EQ(save().LevelIdx, 5);
}

TEST_F(LevelCycle, BonusProposalSpacing) {
    StartGame();
    struct Case {
        int level, lastBonus;
        bool playedBonus, expected;
    };
    // Level 5 is refused although no bonus came before it, while 6 is accepted, so there is a
    // lowest level as well as a spacing. After a bonus at 6, level 9 is too soon and 10 is far
    // enough, unless a bonus level has just been played.
    for (const Case& c : {Case{6, 0, false, true}, Case{5, 0, false, false}, Case{9, 6, false, false},
                          Case{10, 6, false, true}, Case{10, 6, true, false}}) {
        save().LevelIdx = c.level;
        save().LastBonusLevel = c.lastBonus;
        EXPECT_EQ(gc().ShouldProposeBonusLevel(c.playedBonus), c.expected)
            << c.level << " after " << c.lastBonus;
    }
}

TEST_F(LevelCycle, DebugCommandsChangeTheLevel) {
    StartGame();
    EXPECT_TRUE(CommandRegistry::Instance().Execute("SetSaveLevel 7"));
    EXPECT_EQ(save().LevelIdx, 7);
    // An argument that is not a number makes Execute return false and leaves the level as it was.
    EXPECT_FALSE(CommandRegistry::Instance().Execute("SetSaveLevel x"));
    EXPECT_EQ(save().LevelIdx, 7);
    EXPECT_TRUE(CommandRegistry::Instance().Execute("PlayLevel()"));
    EXPECT_TRUE(gc().IsLevelPlaying);
}

TEST_F(LevelCycle, CommandsBeforeTheGameIsReadyAndAfterAResetWaitAndAllRunInOrder) {
    auto& reg = CommandRegistry::Instance();
    RegisterGameScenes(Application::Instance().scene());
    Application::Instance().scene().LoadScene(0);
    // Run frames until the controller exists but has not loaded its record yet.
    for (int i = 0; i < 10 && !GameController::Instance; ++i) Frame();
    ASSERT_NE(GameController::Instance, nullptr);
    ASSERT_FALSE(gc().IsInitialized);
    // Execute returns true for a line that is only queued; the effect is checked one frame later,
    // once the record is loaded.
    EXPECT_TRUE(reg.Execute("SetSaveLevel 5"));
    Frame();
    ASSERT_TRUE(gc().IsInitialized);
    EXPECT_EQ(save().LevelIdx, 5);

    // The record is reset and the scene reloads at the end of the frame; lines that come before
    // the reload and on the frames after it all run, in order, on the new record.
    EXPECT_TRUE(reg.Execute("ResetSave"));
    EXPECT_TRUE(reg.Execute("SetGiftRatio 2"));
    Frame();
    EXPECT_TRUE(reg.Execute("SetSaveLevel 3"));
    Frame();
    EXPECT_TRUE(reg.Execute("SetSaveLevel 4"));
    Frame(3);
    ASSERT_NE(GameController::Instance, nullptr);
    // Level 4 was sent after level 3, so it wins only if the lines keep their order. The gift
    // ratio was sent before the reload, so 2 shows that it reached the new record and not the
    // discarded one.
    EXPECT_EQ(save().LevelIdx, 4);
    EXPECT_EQ(save().GiftRatio, 2);
    EXPECT_EQ(reg.PendingCount(), 0u);
    EXPECT_FALSE(reg.Held());
}

TEST_F(StartUp, ATabletScreenKeepsOneMoreColumnAheadOfTheRider) {
    struct Case {
        int w, h;
        std::vector<int> active;
    };
    // Column 4 is the one passed to UpdateColumns below. The 9:16 phone keeps two more ahead of
    // it, and the wider 3:4 tablet, which shows more to the side, keeps three.
    for (const Case& c : {Case{1080, 1920, {4, 5, 6}}, Case{1536, 2048, {4, 5, 6, 7}}}) {
        SCOPED_TRACE(c.w);
        Application::Instance().Reset();
        Screen::SetSize(c.w, c.h);
        StartGame();
        FrameLoop& loop = *FrameLoop::Instance;
        // Enough columns that the expected list, which ends at 7, is not cut short by the end of
        // the row.
        ASSERT_GT(loop.ColumnCount(), 8);
        // Turns off what the start left on, so the list shows only what UpdateColumns turns on.
        loop.EnableColumns(false, 0);
        loop.UpdateColumns(4);
        std::vector<int> active;
        for (int i = 0; i < loop.ColumnCount(); ++i)
            if (loop.ColumnObject(i)->activeSelf()) active.push_back(i);
        EXPECT_EQ(active, c.active);
    }
    // The screen size is static and would otherwise carry over into later tests.
    Screen::SetSize(1080, 1920);
}

TEST_F(StartUp, DebugCommandsForLanguageDrawingSlowMotionAndVibration) {
    StartGame();
    auto& reg = CommandRegistry::Instance();
    // The language is kept in the settings store and the game scene starts again in it.
    EXPECT_TRUE(reg.Execute("ChangeLanguage French"));
    Frame(3);
    ASSERT_NE(LocalizationManager::Instance, nullptr);
    EXPECT_EQ(LocalizationManager::Instance->CurrentLanguage(), SystemLanguage::French);
    EXPECT_EQ(Settings::GetString("DebugLoc", ""), "French");
    EXPECT_TRUE(reg.Execute("ChangeLanguage Klingon"));  // refused inside: nothing changes
    Frame(3);
    EXPECT_EQ(LocalizationManager::Instance->CurrentLanguage(), SystemLanguage::French);
    // The forced language is kept in the settings store, so it is taken out again once checked.
    Settings::DeleteKey("DebugLoc");

    struct Case {
        const char* line;
        float expected;
    };
    // The value is limited to the range 0.05 to 1: 40 becomes 1 and -2 becomes 0.05, so drawing
    // never stops or runs backwards.
    for (const Case& c : {Case{"SetDrawTimeScale 0.5", 0.5f}, Case{"SetDrawTimeScale 40", 1.0f},
                          Case{"SetDrawTimeScale -2", 0.05f}}) {
        EXPECT_TRUE(reg.Execute(c.line));
        EXPECT_FLOAT_EQ(FrameLoop::Instance->DrawTimeScale, c.expected) << c.line;
    }

    const size_t before = Vibrator::RecentCount();
    EXPECT_TRUE(reg.Execute("TestAndroidHaptics 100000 900"));
    EXPECT_TRUE(reg.Execute("TriggerHaptics ImpactLight"));
    EXPECT_TRUE(reg.Execute("TriggerHaptics Nothing"));
    // Three commands but two new entries, since the unknown kind adds none. The list of recent
    // vibrations has a fixed capacity, so a full one cannot grow by two.
    EXPECT_EQ(Vibrator::RecentCount(), std::min(before + 2, Vibrator::RecentCapacity));
    EXPECT_TRUE(Logged("TestAndroidHaptics(100000, 900) is outside"));
    EXPECT_TRUE(Logged("TriggerHaptics: unknown kind"));
}

TEST_F(LevelCycle, TheLevelDurationIsMeasuredOnTheFrameClock) {
    StartGame();
    gc().PlayLevel();
    Frame(360);  // six seconds of play at the fixed headless frame
    // 360 frames of 1/60 second make 6 seconds; the tolerance of 0.05 allows about three frames.
    EXPECT_NEAR(gc().StopLevelTimer(), 6.0, 0.05);
    gc().OnPause(true);  // a level that went to the background is not reported
    EXPECT_EQ(gc().StopLevelTimer(), 0.0);
}
