/*
 * Checks the save record in three layers: its conversion to and from JSON text, the controller
 * that loads and writes save.json, and the console commands that dump or load copies. Most
 * conversion tests start from one record filled with unusual values and compare whole texts, so a
 * lost member shows as a difference. The file tests write a text to the data folder first and then
 * load it, because loading is what moves a damaged file aside and repairs or replaces the record.
 * Tests that call StartGame run the same paths through the whole game.
 */
#include <nlohmann/json.hpp>

#include "GameFixture.h"
#include "engine/debug/CommandRegistry.h"
#include "game/core/JSONUtils.h"
#include "tests/support/CountingAllocator.h"

using namespace vorlin;
using vorlin::testing::GameFixture;
using vorlin::testing::HeapAllocations;
using json = nlohmann::json;

namespace {
using SaveRecord = GameFixture;

// Fills a record with values chosen to differ from the defaults, such as 1 for RVMultCooldown,
// which starts at 4. A member the reader skips then comes back as its default and changes the text
// when it is written again. A new member should be set here too, or the round trip cannot notice
// its loss.
VorlinGameSave EveryFieldChanged() {
    VorlinGameSave s;
    // The seventh argument counts units of 100 ns and the last is the offset from UTC in minutes:
    // 6 is written as .0000006 and 480 as +08:00.
    s.LastReviewTime = DateTime::FromParts(2025, 1, 2, 3, 4, 5, 6, DateTimeKind::Local, 480);
    s.LastPushAskTime = DateTime::FromParts(2025, 2, 3, 4, 5, 6, 7, DateTimeKind::Utc);
    // 9999999 is the largest fraction that seven digits hold; one unit more would carry into the
    // next year.
    s.InstallTime = DateTime::FromParts(2024, 12, 31, 23, 59, 59, 9999999, DateTimeKind::Utc);
    s.InstalledInternetTime = DateTime::FromParts(2024, 6, 1, 12, 0, 0, 1);
    s.LastReviewedVersion = "1.2.3";
    s.ShowAds = false;
    s.SoundActive = false;
    s.MusicActive = false;
    s.RewardedAdSeen = 17;
    s.dolEstLTV = 0.125;
    VorlinSave& g = s.GameSave;
    g.LevelIdx = 42;
    g.HapticsActive = false;
    g.CurrencyAmount = 123456;
    g.UnlockedCharacterSkins = {"Base", "Ninja"};
    g.SelectedCharacterSkin = "Ninja";
    g.UnlockedRampSkins = {"Ice", "Lava"};
    g.ProposedItems = {"Lava"};
    g.SelectedRampSkin = "Lava";
    g.UsedBoost = true;
    g.GiftRatio = 3;
    g.SurpriseGiftRatio = 2;
    g.NeverDied = false;
    g.NeverBought = false;
    g.nextProgressionGift = "Pirate";
    g.dailyMissionsGift = "Robot";
    // A negative offset, five hours behind UTC, so the sign has to survive the round trip as well.
    g.dailyMissionsStart = DateTime::FromParts(2026, 3, 4, 5, 6, 7, 8, DateTimeKind::Local, -300);
    g.FirstTimeDailyMissionsShownToday = DateTime::FromParts(2026, 3, 4, 9, 0, 0, 0, DateTimeKind::Local, 60);
    // The two entries cover both results of Complete: the round trip test expects false for the
    // first and true for the second.
    g.dailyMissions =
        std::vector<DailyMissionProgression>{{{1, 10, 100, false}, 4, false}, {{2, 3, 50, true}, 3, true}};
    g.RVMultCooldown = 1;
    g.KeyAmount = 2;
    g.KeyGivenThisWorld = 1;
    g.LastLevelWorldUnlocked = 40;
    g.lastRewardObtained = DateTime::FromParts(2026, 5, 5, 5, 5, 5, 5, DateTimeKind::Utc);
    g.dailyRewardStart = DateTime::FromParts(2026, 5, 1, 0, 0, 0, 0, DateTimeKind::Local, 480);
    g.FirstTimeDailyRewardsShownToday = DateTime::FromParts(2026, 5, 6, 0, 0, 0, 0, DateTimeKind::Local, 480);
    g.LastNoAdsPopupSeen = DateTime::FromParts(2026, 5, 7, 0, 0, 0, 0, DateTimeKind::Utc);
    // One reward has coins and no skin, the other a skin and no coins. The empty optional must be
    // written as null, not left out.
    g.DailyRewards = std::vector<DailyReward>{{true, 100, std::nullopt}, {false, 0, std::string("Cowboy")}};
    g.IncrementalLevels = {3, 0, 7};
    g.SessionNumber = 9;
    g.LastSessionEnd = DateTime::FromParts(2026, 6, 1, 1, 1, 1, 1, DateTimeKind::Local, 480);
    g.CurrentSessionStart = DateTime::FromParts(2026, 6, 2, 2, 2, 2, 2, DateTimeKind::Local, 480);
    g.CurrentLevelStart = DateTime::FromParts(2026, 6, 3, 3, 3, 3, 3, DateTimeKind::Local, 480);
    g.CurrentTutoStart = DateTime::FromParts(2026, 6, 4, 4, 4, 4, 4, DateTimeKind::Local, 480);
    g.NeverSeenRV = false;
    g.NotSeenRVThisSession = false;
    g.HighScore = 77;
    g.LastBonusLevel = 38;
    g.LastOfflineGainGathered = DateTime::FromParts(2026, 6, 5, 5, 5, 5, 5, DateTimeKind::Utc);
    g.TrackedMonetizerPlayerAfterD1 = true;
    return s;
}
}  // namespace

TEST_F(SaveRecord, FirstStartDefaultsAndNothingWrittenBeforeTheFirstSave) {
    GameController gcOnly;  // not in a scene: only the record's defaults
    VorlinGameSave fresh;
    const VorlinSave& g = fresh.GameSave;
    EXPECT_EQ(g.LevelIdx, 0);
    EXPECT_EQ(g.CurrencyAmount, 0);
    EXPECT_EQ(g.SelectedCharacterSkin, "Base");
    EXPECT_EQ(g.SelectedRampSkin, "Ice");
    EXPECT_EQ(g.RVMultCooldown, 4);
    EXPECT_TRUE(g.HapticsActive && g.NeverDied && g.NeverBought && g.NeverSeenRV && g.NotSeenRVThisSession);
    EXPECT_FALSE(g.dailyMissions.has_value());
    EXPECT_TRUE(fresh.LastReviewTime.IsMin());
    EXPECT_EQ(fresh.InstallTime.Kind(), DateTimeKind::Utc);

    // The flag is static and is read while a record is being constructed, so it affects every
    // record made while it is set. It has to be switched back here, or later tests in the same
    // process would start with 99999 coins.
    VorlinSave::ReviewBuild = true;
    EXPECT_EQ(VorlinSave().CurrencyAmount, 99999);
    VorlinSave::ReviewBuild = false;

    // Loading without a file must not create one; only a save does.
    gcOnly.LoadSave();
    EXPECT_FALSE(FileExists(SavePath()));
}

TEST_F(SaveRecord, EveryFieldRoundTripsWithItsDateForms) {
    const VorlinGameSave original = EveryFieldChanged();
    const std::string text = SaveToJson(original);
    const json j = json::parse(text);
    EXPECT_EQ(j["LastReviewTime"], "2025-01-02T03:04:05.0000006+08:00");
    EXPECT_EQ(j["LastPushAskTime"], "2025-02-03T04:05:06.0000007Z");
    EXPECT_EQ(j["GameSave"]["FirstTimeDailyMissionsShownToday"], "2026-03-04T09:00:00.0000000+01:00");
    // LevelForAds is written from LevelIdx, which is 42 here, and has no value of its own to
    // restore.
    EXPECT_EQ(j["GameSave"]["LevelForAds"], 42);
    EXPECT_EQ(j["GameSave"]["dailyMissions"][0]["Complete"], false);
    EXPECT_EQ(j["GameSave"]["dailyMissions"][1]["Complete"], true);
    EXPECT_TRUE(j["GameSave"]["DailyRewards"][0]["SkinGift"].is_null());

    VorlinGameSave back;
    std::string error;
    ASSERT_TRUE(SaveFromJson(text, back, error)) << error;
    // Comparing the texts covers every written member at once, without needing an equality
    // operator on the record.
    EXPECT_EQ(SaveToJson(back), text);
}

TEST_F(SaveRecord, TheFileKeepsTheLayoutOfTheJsonLibrary) {
    VorlinGameSave s = EveryFieldChanged();
    // Quotes, a line break and a backslash all need escaping, while the Chinese text below must
    // stay as plain UTF-8, which is how the library's dump writes it by default.
    s.LastReviewedVersion = "1.2 \"beta\"\n\\";
    s.GameSave.nextProgressionGift = "金币";
    s.GameSave.UnlockedRampSkins.clear();
    // An empty list and a missing one are different values: this must be written as [], while the
    // reset DailyRewards becomes null.
    s.GameSave.dailyMissions = std::vector<DailyMissionProgression>{};
    s.GameSave.DailyRewards.reset();
    s.dolEstLTV = 1e16;
    const std::string text = SaveToJson(s);
    // ordered_json keeps the members in the order of the text, where plain json would sort them by
    // name. Parsing and dumping with an indent of two must therefore give back the same bytes,
    // including order, spacing, escapes and the form of 1e16.
    EXPECT_EQ(nlohmann::ordered_json::parse(text).dump(2), text);
    // The overload that takes a buffer must replace what is in it; appending would leave the old
    // words in front.
    std::string reused = "old text that must go";
    SaveToJson(s, reused);
    EXPECT_EQ(reused, text);
}

TEST_F(SaveRecord, SavingAgainAllocatesNothingAndEverySaveReachesTheFile) {
    GameController manager;  // not in a scene: the record and its file only
    manager.LoadSave();
    manager.SaveGame();  // the first save sizes the buffer and works out the paths
    VorlinGameSave& record = *manager.Record();
    for (int level = 1; level <= 3; ++level) {
        record.GameSave.LevelIdx = level;
        // The first save wrote a currency of 0, so 1000, 2000 and 3000 each make that number three
        // characters longer. The buffer needs room for this without growing.
        record.GameSave.CurrencyAmount = level * 1000;
        const long long before = HeapAllocations();
        manager.SaveGame();
        // The count is compared before the next check, because ReadFile and SaveToJson build
        // strings and allocate themselves.
        EXPECT_EQ(HeapAllocations() - before, 0) << "save " << level;
        EXPECT_EQ(*ReadFile(SavePath()), SaveToJson(record));
    }

    // A new data folder (a test, a reset) is written to, not the old one.
    const std::filesystem::path other = dir / "other";
    DataFolder::SetPath(other.string());
    record.GameSave.LevelIdx = 9;
    manager.SaveGame();
    // The path must point back before LoadJson runs, since that takes a bare file name and looks
    // in the current data folder. There the last save was the loop's level 3, so reading 9 would
    // mean the old folder was written.
    DataFolder::SetPath(dir.string());
    EXPECT_EQ(*ReadFile((other / "save.json").string()), SaveToJson(record));
    EXPECT_EQ(JSONUtils::LoadJson("save.json")->GameSave.LevelIdx, 3);
}

TEST_F(SaveRecord, OlderFileKeepsDefaultsAndReadOnlyMembersAreIgnored) {
    json old = {{"ShowAds", false},
                {"GameSave",
                 {{"LevelIdx", 12},
                  {"LevelForAds", 99},
                  {"dailyMissions", {{{"progress", 5}, {"Complete", true}}}}}}};
    VorlinGameSave s;
    std::string error;
    ASSERT_TRUE(SaveFromJson(old.dump(), s, error)) << error;
    EXPECT_FALSE(s.ShowAds);
    EXPECT_EQ(s.GameSave.LevelIdx, 12);  // LevelForAds does not change it
    EXPECT_EQ(s.GameSave.RVMultCooldown, 4);
    EXPECT_EQ(s.GameSave.SelectedRampSkin, "Ice");
    ASSERT_TRUE(s.GameSave.dailyMissions);
    EXPECT_EQ((*s.GameSave.dailyMissions)[0].progress, 5);
    // The text claims the mission is complete but gives no objective. Completion has to follow
    // from progress, so with progress 5 it cannot be true for an objective above 5, whatever the
    // default objective is.
    EXPECT_FALSE((*s.GameSave.dailyMissions)[0].Complete() &&
                 (*s.GameSave.dailyMissions)[0].Mission.Objective > 5);
}

// The files in the data folder whose names start with prefix.
std::vector<std::string> FilesStartingWith(const std::filesystem::path& dir, std::string_view prefix) {
    std::vector<std::string> out;
    // rfind with position 0 can match only at the start of the name. The iteration order is
    // unspecified, so callers check that there is exactly one result before using the first.
    for (auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path().string());
    return out;
}

TEST_F(SaveRecord, UnreadableFilesAreMovedAsideAndANewRecordStarts) {
    const std::string good = SaveToJson(EveryFieldChanged());
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"not json", "this is not json"},
        {"truncated", good.substr(0, good.size() / 2)},
        {"not an object", "[1, 2, 3]"},
        // Deep enough to overflow the stack if it were ever built as a value (the members after it
        // make the reader's map grow, which copies what it holds).
        {"deeply nested", R"({"GameSave": {"LevelIdx": 40, "ProposedItems": )" + std::string(60000, '[') +
                              std::string(60000, ']') + R"(, "A": 1, "B": 2, "C": 3}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with an empty folder, so a file moved aside by the case before cannot
        // be counted again.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        logs.clear();
        ASSERT_TRUE(WriteFileAtomically(SavePath(), c.text));
        GameController manager;
        manager.LoadSave();
        // The nested text holds level 40 ahead of its deep list, yet the result is 0: a file that
        // cannot be parsed is dropped as a whole, with no members rescued from it.
        EXPECT_EQ(manager.Record()->GameSave.LevelIdx, 0);
        EXPECT_TRUE(Logged("Failed parsing json : "));
        EXPECT_FALSE(FileExists(SavePath()));
        const auto asides = FilesStartingWith(dir, "save.json.corrupt-");
        ASSERT_EQ(asides.size(), 1u);
        EXPECT_EQ(*ReadFile(asides[0]), c.text);
    }
}

TEST_F(SaveRecord, AnUnusableMemberTakesItsDefaultAndTheRestIsKept) {
    const struct {
        const char* what;
        const char* member;  // the bad member inside GameSave
        std::string value;
    } cases[] = {
        {"wrong type", "HighScore", R"("12")"},
        {"bad date", "LastSessionEnd", R"("yesterday")"},
        {"beyond 32 bits", "HighScore", "9999999999"},
        {"wraps to -1 as 64 bits", "LastBonusLevel", "18446744073709551615"},
        {"negative level", "LastBonusLevel", "-3"},
        {"more keys than a chest takes", "KeyAmount", "4"},
        {"fractional", "KeyAmount", "1.5"},
        {"null number", "SessionNumber", "null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        logs.clear();
        // For the KeyAmount case with 4 this builds {"GameSave": {"LevelIdx": 40,
        // "CurrencyAmount": 5000, "KeyAmount": 4}}. The two good members show that the rest of the
        // record is kept.
        const std::string text = std::string(R"({"GameSave": {"LevelIdx": 40, "CurrencyAmount": 5000, ")") +
                                 c.member + "\": " + c.value + "}}";
        ASSERT_TRUE(WriteFileAtomically(SavePath(), text));
        GameController manager;
        manager.LoadSave();
        const VorlinSave& g = manager.Record()->GameSave;
        // The expected values come from a new record, so this test does not have to follow a
        // change of defaults. The numbers not named in the text are absent from it and take their
        // defaults too.
        const VorlinSave fresh;
        EXPECT_EQ(g.LevelIdx, 40);
        EXPECT_EQ(g.CurrencyAmount, 5000);
        EXPECT_EQ(g.HighScore, fresh.HighScore);
        EXPECT_EQ(g.LastBonusLevel, fresh.LastBonusLevel);
        EXPECT_EQ(g.KeyAmount, fresh.KeyAmount);
        EXPECT_EQ(g.SessionNumber, fresh.SessionNumber);
        EXPECT_TRUE(Logged(std::string("JSON> save.json: save.GameSave.") + c.member));
        // The damaged file is kept as it was; the repaired record is on disk at once.
        const auto asides = FilesStartingWith(dir, "save.json.corrupt-");
        ASSERT_EQ(asides.size(), 1u);
        EXPECT_EQ(*ReadFile(asides[0]), text);
        auto back = JSONUtils::LoadJson("save.json");
        ASSERT_TRUE(back);
        EXPECT_EQ(back->GameSave.LevelIdx, 40);
        EXPECT_EQ(back->GameSave.CurrencyAmount, 5000);
    }
}

TEST_F(SaveRecord, IntegersInListsAreClampedNeverWrapped) {
    VorlinGameSave s;
    std::string error;
    std::vector<std::string> problems;
    ASSERT_TRUE(
        SaveFromJson(R"({"GameSave": {"IncrementalLevels": [1, 5000000000, -3, "x", 18446744073709551615],
        "dailyMissions": [{"progress": -1, "Mission": {"Objective": 4294967297}}, 7],
        "DailyRewards": [{"CoinReward": 12}, {"CoinReward": 9999999999}]}})",
                     s, error, &problems))
        << error;
    // List entries are pulled to the nearest limit: 5000000000 and 2^64 - 1 become the maximum and
    // -3 becomes 0. The text "x" has no nearest number and becomes 0, so the later entries keep
    // their positions.
    EXPECT_EQ(s.GameSave.IncrementalLevels, (std::vector<int>{1, SaveLimits::kMaxIncrementalLevel, 0, 0,
                                                              SaveLimits::kMaxIncrementalLevel}));
    // The entry 7 is not an object, but it still keeps its place in the list, so the size stays 2.
    ASSERT_TRUE(s.GameSave.dailyMissions && s.GameSave.dailyMissions->size() == 2);
    EXPECT_EQ((*s.GameSave.dailyMissions)[0].progress, 0);
    // 4294967297 is 2^32 + 1 and would wrap to 1 in 32 bits. Unlike a list entry, a single member
    // out of range takes its default instead of the limit, as the reward of 9999999999 does below.
    EXPECT_EQ((*s.GameSave.dailyMissions)[0].Mission.Objective, 0);
    ASSERT_TRUE(s.GameSave.DailyRewards && s.GameSave.DailyRewards->size() == 2);
    EXPECT_EQ((*s.GameSave.DailyRewards)[0].CoinReward, 12);
    EXPECT_EQ((*s.GameSave.DailyRewards)[1].CoinReward, 0);
    EXPECT_EQ(problems.size(), 5u);  // the list once, two mission members, the entry 7, one reward
}

TEST_F(SaveRecord, ADeeplyNestedSaveStartsTheGameFresh) {
    const std::string text = R"({"GameSave": {"LevelIdx": 12, "UnlockedRampSkins": )" +
                             std::string(60000, '[') + std::string(60000, ']') +
                             R"(, "A": 1, "B": 2, "C": 3}})";
    // The file must be in place before StartGame, because the record is loaded while the game
    // starts.
    ASSERT_TRUE(WriteFileAtomically(SavePath(), text));
    StartGame();
    EXPECT_EQ(save().LevelIdx, 0);
    EXPECT_EQ(FilesStartingWith(dir, "save.json.corrupt-").size(), 1u);
    Frame(10);
}

TEST_F(SaveRecord, DumpsNeverReplaceTheGamesOwnFiles) {
    StartGame();
    save().LevelIdx = 5;
    gc().SaveGame();
    const std::string before = *ReadFile(SavePath());
    // The last three names are not the files themselves but ones derived from them: a temporary
    // file, a numbered log and a file moved aside. Matching only the exact names would let these
    // through.
    for (const char* owned :
         {"save.json", "settings.json", "analytics.jsonl", "publisher.jsonl", "ColorPickerPresets.json",
          "save.json.tmp-1", "analytics.jsonl.1", "save.json.corrupt-2026"}) {
        SCOPED_TRACE(owned);
        for (const char* command : {"DumpSave", "DumpLevel", "DumpRamps", "DumpState", "DumpEnding"}) {
            logs.clear();
            CommandRegistry::Instance().Execute(std::string(command) + " " + owned);
            // A refusal has to be reported; doing nothing without a message would also leave the
            // file unchanged.
            EXPECT_FALSE(logs.empty()) << command;
        }
        logs.clear();
        gc().LoadSaveFromFile(owned);
        EXPECT_FALSE(logs.empty());
    }
    EXPECT_EQ(*ReadFile(SavePath()), before);
    // The game may have written its own settings.json, so its existence alone proves nothing; a
    // LevelIdx inside would mean that a dump replaced it. The file is read only if it exists.
    EXPECT_FALSE(FileExists((dir / "settings.json").string()) &&
                 ReadFile((dir / "settings.json").string())->find("LevelIdx") != std::string::npos);
}

TEST_F(SaveRecord, DumpAndLoadTakeOnlyPlainFileNames) {
    StartGame();
    save().LevelIdx = 5;
    gc().DumpSave("copy.json");
    EXPECT_TRUE(FileExists((dir / "copy.json").string()));
    // These cover a step up, an absolute path, a subfolder and the parent folder itself, which
    // contains no slash to look for.
    for (const char* bad : {"../escape.json", "/tmp/abs.json", "sub/dir.json", ".."}) {
        logs.clear();
        gc().DumpSave(bad);
        gc().LoadSaveFromFile(bad);
        EXPECT_TRUE(Logged("File must be a file name under ")) << bad;
    }
    EXPECT_FALSE(FileExists((dir.parent_path() / "escape.json").string()));

    logs.clear();
    gc().LoadSaveFromFile("missing.json");
    EXPECT_TRUE(Logged((dir / "missing.json").string() + " does not exists."));

    // The level is moved away from the 5 stored in copy.json, so finding 5 again proves that the
    // load replaced the record.
    save().LevelIdx = 9;
    gc().LoadSaveFromFile("copy.json");
    EXPECT_EQ(save().LevelIdx, 5);
    EXPECT_TRUE(FileExists(SavePath()));  // the loaded record became save.json
}

TEST_F(SaveRecord, QuitSavesTheSessionAndPauseDoesNot) {
    StartGame();
    // Starting the game does not write the file, so one found after the pause and resume below
    // could only come from them.
    EXPECT_FALSE(FileExists(SavePath()));
    Application::Instance().SetPaused(true);
    Application::Instance().SetPaused(false);
    EXPECT_FALSE(FileExists(SavePath()));
    EXPECT_LT(gc()._startCurrentChunk, 0.0);
    Application::Instance().Quit();
    auto back = JSONUtils::LoadJson("save.json");
    ASSERT_TRUE(back);
    // The pause and resume belong to the same session, so the count on disk is 1.
    EXPECT_EQ(back->GameSave.SessionNumber, 1);
}
