// The world's data files: what ships, what is refused at start-up, and the level dump.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "engine/debug/CommandRegistry.h"
#include "engine/io/Files.h"
#include "game/content/WorldContentData.h"
#include "game/world/LevelDump.h"
#include "tests/world/WorldFixture.h"

namespace vorlin::testing {
namespace {

using json = nlohmann::json;

// Checks the world's data files on the way in and the level dump on the way out. The loading tests
// hold the shipped files as a map from file name to text, so they can edit, break or erase one
// file in memory and hand the whole set to the loader without changing anything on disk. The
// shipped content is loaded first, because a refused load is judged by whether the content in use
// stays the same object. The dump tests go the other way: they generate a level, write it into a
// temporary data folder and compare the JSON with the live grid, collectible pool and obstacles.
std::map<std::string, std::string> ShippedTexts() {
    std::map<std::string, std::string> files;
    for (const char* name : kWorldContentFiles)
        files[name] = *ReadFile(std::string(VORLIN_ASSETS_DIR) + "/data/" + name);
    return files;
}

TEST(WorldContent, ShippedContentHasEveryList) {
    LoadShippedContentOnce();
    const WorldContent* c = CurrentWorldContent();
    ASSERT_NE(c, nullptr);
    // These are lower bounds and not exact counts, so adding templates to the data does not break
    // the test.
    EXPECT_GE(c->refs.Chunks.size(), 6u);
    EXPECT_GE(c->refs.ChunksFloor0.size(), 6u);
    EXPECT_GE(c->refs.LethalChunks.size(), 6u);
    EXPECT_GE(c->refs.LethalChunksFloor0.size(), 6u);
    EXPECT_FALSE(c->values.ValueTesting);
    EXPECT_TRUE(c->values.HardcoreMode);
    EXPECT_GE(c->values.MiniWorldSize, 1);
    for (const auto* list : {&c->refs.BigAerial, &c->refs.MediumAerial, &c->refs.Floor,
                             &c->refs.BigAerialCoin, &c->refs.MediumAerialCoin, &c->refs.FloorCoin})
        EXPECT_FALSE(list->empty());
    // The name sets the rule: a pattern with "Coins" in its name may hold coin templates only,
    // while other patterns are not restricted here.
    for (const auto& [name, p] : c->patterns) {
        const bool coins = name.find("Coins") != std::string::npos;
        for (const auto& item : p->Collectibles)
            if (coins) {
                EXPECT_TRUE(item.Template->IsCoin) << name;
            }
    }
}

// One way to spoil the data: edit changes the parsed JSON of one file in place, and each string in
// mentions must then turn up in the loader's error. The what text only labels a failing case.
struct BadCase {
    const char* what;
    const char* file;
    std::function<void(json&)> edit;
    std::vector<std::string> mentions;  // in the one-line error
};

TEST(WorldContent, BadDataStopsStartUpWithOneLine) {
    LoadShippedContentOnce();
    const WorldContent* before = CurrentWorldContent();
    // Each case makes one edit to otherwise shipped data. Edits by index depend on the order in
    // the files: the first pattern has to be FloorLine and the first obstacle MovingSpikeBall, or
    // the expected names no longer match.
    const BadCase cases[] = {
        {"empty template list",
         "world.json",
         [](json& d) { d["templates"]["Chunks"] = json::array(); },
         {"world.json", "templates.Chunks", "no entries"}},
        {"empty pattern list",
         "world.json",
         [](json& d) { d["patterns"]["FloorPatterns"] = json::array(); },
         {"world.json", "patterns.FloorPatterns", "no entries"}},
        {"pattern without entries",
         "patterns.json",
         [](json& d) { d["patterns"][0]["items"] = json::array(); },
         {"patterns.json", "pattern \"FloorLine\"", "no entries"}},
        {"floor chunk without a floor",
         "chunks.json",
         [](json& d) {
             // Only the blocks of Flat are replaced and its other members stay, so the loader has
             // to notice that the blocks no longer fit the rest and report it under HaveFloor.
             for (json& c : d["chunks"])
                 if (c["name"] == "Flat") c["blocks"] = json::array({json::array({-1, 4, 1, 5})});
         },
         {"chunks.json", "chunk \"Flat\"", "HaveFloor"}},
        {"unknown template",
         "world.json",
         [](json& d) { d["templates"]["LethalChunks"].push_back("SpikeForest"); },
         {"world.json", "templates.LethalChunks", "SpikeForest"}},
        {"unknown single template",
         "world.json",
         [](json& d) { d["templates"]["StartChunkTemplate"] = "Begin"; },
         {"world.json", "templates.StartChunkTemplate", "Begin"}},
        {"special chunk of the wrong kind",
         "world.json",
         [](json& d) { d["templates"]["IceRampChunkTemplate"] = "Flat"; },
         {"world.json", "templates.IceRampChunkTemplate", "ice ramp"}},
        {"unknown pattern",
         "world.json",
         [](json& d) { d["patterns"]["ArrowPattern"] = "Spiral"; },
         {"world.json", "patterns.ArrowPattern", "Spiral"}},
        {"unknown pickup",
         "patterns.json",
         [](json& d) { d["patterns"][1]["items"][0][2] = "Gem"; },
         {"patterns.json", "Gem"}},
        {"unknown appearance table",
         "obstacles.json",
         [](json& d) { d["obstacles"][0]["appearance"] = "Never"; },
         {"obstacles.json", "obstacle \"MovingSpikeBall\"", "Never"}},
        {"lethal chunk without spikes",
         "world.json",
         [](json& d) { d["templates"]["LethalChunks"].push_back("Flat"); },
         {"world.json", "templates.LethalChunks", "Flat"}},
        {"no difficulty ramp",
         "world.json",
         [](json& d) { d["difficulty"]["MaxDifficultyLevel"] = 0; },
         {"world.json", "difficulty.MaxDifficultyLevel"}},
        {"wrong type",
         "world.json",
         [](json& d) { d["builder"]["CoinDensity"] = "lots"; },
         {"world.json", "builder.CoinDensity"}},
    };
    for (const BadCase& c : cases) {
        // A fresh copy for each case keeps one edit from leaking into the next.
        auto files = ShippedTexts();
        // The document is parsed, edited and turned back into text, so the loader gets the same
        // kind of input as it does from disk.
        json doc = json::parse(files[c.file]);
        c.edit(doc);
        files[c.file] = doc.dump();
        std::string error;
        EXPECT_FALSE(LoadWorldContentFromTexts(files, error)) << c.what;
        // Searching for fragments leaves the wording around them free to change; only file, path
        // and offending value are fixed.
        for (const std::string& m : c.mentions) {
            EXPECT_NE(error.find(m), std::string::npos) << c.what << ": " << error;
        }
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        // Compared by address: even an equal copy put in place of the old content would fail.
        EXPECT_EQ(CurrentWorldContent(), before) << "a refused load keeps the content in use";
    }
    auto files = ShippedTexts();
    // The text stops inside an array, so parsing itself fails. The error is compared whole here,
    // which fixes the "file: reason: detail" form for problems that concern the file and not one
    // entry.
    files["chunks.json"] = "{ \"looks\": [";
    std::string error;
    EXPECT_FALSE(LoadWorldContentFromTexts(files, error));
    EXPECT_EQ(error, "chunks.json: file: not valid JSON");
    files.erase("obstacles.json");
    // chunks.json is still broken from the step above and must be restored, otherwise its own
    // error could be reported instead of the missing file.
    files["chunks.json"] = ShippedTexts()["chunks.json"];
    EXPECT_FALSE(LoadWorldContentFromTexts(files, error));
    EXPECT_EQ(error, "obstacles.json: file: missing");
    // Loading from a folder has to name the path it tried, so the folder must appear in the error
    // followed by a slash.
    EXPECT_FALSE(LoadWorldContentFrom("/nonexistent-folder", error));
    EXPECT_NE(error.find("/nonexistent-folder/"), std::string::npos);
}

// Points the data folder at a temporary directory named after the process id, so test processes
// running side by side do not share files. Tests within one process reuse the name, which works
// because TearDown removes the directory each time.
class LevelDumpTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        dir = std::filesystem::temp_directory_path() / ("vorlin-world-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        DataFolder::SetPath(dir.string());
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        WorldFixture::TearDown();
    }
    std::filesystem::path dir;
};

// Returning a set makes a comparison fail on missing and on extra members alike, whatever their
// order. A non-empty j must be an object, since key() throws for array elements.
std::set<std::string> Keys(const json& j) {
    std::set<std::string> out;
    for (auto it = j.begin(); it != j.end(); ++it) out.insert(it.key());
    return out;
}

TEST_F(LevelDumpTest, WritesExactlyTheLevelMembers) {
    Generate(27);  // obstacles begin here
    // Going through the console command also covers its registration and the passing of its
    // argument.
    ASSERT_TRUE(CommandRegistry::Instance().Execute("DumpLevel l.json"));
    // Reading from dir shows that the plain name was resolved against the data folder.
    const auto text = ReadFile((dir / "l.json").string());
    ASSERT_TRUE(text);
    const json d = json::parse(*text);
    EXPECT_EQ(Keys(d),
              (std::set<std::string>{"LevelIdx", "IsBonusLevel", "FloorHeight", "NBFloors", "NBChunks",
                                     "DifficultyRatio", "PlayerStartingFloor", "CollectibleDensity",
                                     "LayoutSeed", "CoinDensity", "_maxXPosition", "EndLinePosX", "floors",
                                     "collectibles", "obstacles", "columns"}));
    EXPECT_EQ(d["LevelIdx"], 27);
    EXPECT_EQ(d["columns"], wb->NBChunks + 2);
    EXPECT_EQ(d["floors"].size(), grid().size());
    // Every entry must have exactly these members, the start chunk and empty chunks included, so a
    // member written only for some kinds would fail.
    const std::set<std::string> entryKeys{"template",
                                          "kind",
                                          "IsEmpty",
                                          "StartingChunk",
                                          "FloorNumber",
                                          "ColumnNumber",
                                          "XEntryPos",
                                          "position",
                                          "CanHaveBigAerialPattern",
                                          "CanHaveMediumAerialPattern",
                                          "CanHaveFloorPattern",
                                          "CanHaveMovingSpikeBall",
                                          "CanHaveSpikeBall",
                                          "CanHaveBalancingBoulder",
                                          "CanHaveBalancingSpikes",
                                          "CanHaveArrowPattern",
                                          "CanHaveGiantPattern",
                                          "CanHaveChunkWidePattern",
                                          "CanHaveEmptyFill",
                                          "CanHaveRoofFill",
                                          "IsElevatingPathEnd",
                                          "HaveFloor",
                                          "SafeSpot",
                                          "IsDownSpike",
                                          "IsUpSpike",
                                          "NextCoinPaths"};
    // A closed list: a new chunk kind that appears in this level's dump has to be added here too.
    const std::set<std::string> kinds{"start",          "empty",       "safe",     "lethal",  "frontSpike",
                                      "inversionSpike", "upDownFloor", "iceFloor", "iceRamp", "passThrough"};
    std::set<std::string> seenKinds;
    for (const json& floor : d["floors"])
        for (const json& e : floor) {
            EXPECT_EQ(Keys(e), entryKeys);
            EXPECT_TRUE(kinds.count(e["kind"])) << e["kind"];
            seenKinds.insert(e["kind"]);
            // A path is a pair whose first number is a floor index and must lie inside the dumped
            // floors. Of the second number only the presence is checked.
            for (const json& p : e["NextCoinPaths"]) {
                ASSERT_EQ(p.size(), 2u);
                EXPECT_LT(p[0].get<size_t>(), d["floors"].size());
            }
        }
    // Only these three kinds are demanded; which others appear depends on what the level drew.
    EXPECT_TRUE(seenKinds.count("start") && seenKinds.count("empty") && seenKinds.count("safe"));
    size_t records = 0;
    for (const json& column : d["collectibles"])
        for (const json& r : column) {
            EXPECT_EQ(Keys(r), (std::set<std::string>{"position", "IsCoin", "IsBonus"}));
            ++records;
        }
    // The records are summed over all columns, so one left out of the dump shows up as a
    // difference from the pool's own count.
    EXPECT_EQ(records, pool->RecordCount());
    EXPECT_EQ(d["obstacles"].size(), wb->Obstacles.size());
    for (const json& o : d["obstacles"]) {
        const bool ball = o["kind"] == "MovingSpikeBall" || o["kind"] == "SpikeBall";
        // Comparing with ball checks both directions: the two ball kinds must have the movement
        // members and every other kind must lack them.
        EXPECT_EQ(o.contains("MovingHorizontaly"), ball);
        EXPECT_EQ(o.contains("MovingVerticaly"), ball);
    }
}

TEST_F(LevelDumpTest, RefusesNamesOutsideTheDataFolder) {
    Generate(3);
    std::vector<std::string> warnings;
    // The sink writes into the local vector by reference, so it has to be removed before the
    // vector goes out of scope.
    const int sink = Log::AddSink([&](LogLevel level, std::string_view m) {
        if (level == LogLevel::Warning) warnings.emplace_back(m);
    });
    // Covers a step to the parent, a subfolder, an absolute path and a bare parent name. The
    // subfolder would still lie inside the data folder, yet it is refused as well: only plain file
    // names pass.
    for (const char* name : {"../escape.json", "sub/level.json", "/tmp/level.json", ".."}) {
        EXPECT_FALSE(DumpLevel(*wb, name)) << name;
    }
    Log::RemoveSink(sink);
    // One warning for each of the four refused names.
    EXPECT_EQ(warnings.size(), 4u);
    EXPECT_FALSE(std::filesystem::exists(dir.parent_path() / "escape.json"));
    // An empty folder shows that a refusal happens before any file or subfolder is created.
    EXPECT_TRUE(std::filesystem::is_empty(dir));
}

}  // namespace
}  // namespace vorlin::testing
