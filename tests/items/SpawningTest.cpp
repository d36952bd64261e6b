// Where keys and extra items appear during a run, and the keys held.
#include <fstream>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "ItemsFixture.h"
#include "engine/core/Random.h"
#include "game/core/GameHooks.h"
#include "game/core/StateDump.h"
#include "game/items/ItemPool.h"
#include "game/items/PickupItem.h"
#include "game/world/Chunk.h"
#include "game/world/WorldBuilder.h"
#include "tests/support/CountingAllocator.h"

using namespace vorlin;
using vorlin::testing::HeapAllocations;
using vorlin::testing::ItemsFixture;

namespace {

// Places keys and items in a small world by calling the spawning code directly with a floor and a
// column, so most tests need no rider. Columns are ten units wide, and the Manage and Extra calls
// take the column being entered and place two columns further on, while the TryToSpawnKey and
// TryToSpawnMagnet calls take the target column itself.
class SpawningTest : public ItemsFixture {
protected:
    void SetUp() override {
        ItemsFixture::SetUp();
        BuildScene(4, 4);
        // The grid has columns 0 to 19 and floors 0 and 1. The pointer only refers to the world,
        // which this class does not own.
        world = &MakeWorld(20, 2);
        // With no cooldown left, the first call to ManageKeySpawn may place a key at once.
        gc()._keyRemainingCooldown = 0;
    }
    // The grid is indexed by floor first, then column, without a range check.
    Chunk& ChunkAt(int floor, int column) { return *world->_curChunks[size_t(floor)][size_t(column)].Get(); }
    // The items placed and not yet picked up, by kind name, with their positions.
    std::multimap<std::string, glm::vec3> Placed() {
        // A multimap, because several keys can be live at once and each must be counted.
        std::multimap<std::string, glm::vec3> out;
        for (const ItemSpawning::LiveItem& item : spawning().LiveItems())
            out.emplace(item.object->name, item.object->transform().Position());
        return out;
    }
    // As a new level does: the placed items go back to their pool.
    void ClearPlaced() {
        spawning().OnLevelGeneration(true);
        Frame(1);
    }
    WorldBuilder* world = nullptr;
};

TEST_F(SpawningTest, AKeyIsPlacedTwoColumnsAheadOnceTheCooldownIsOver) {
    gc()._keyRemainingCooldown = 2;
    EXPECT_FALSE(spawning().ManageKeySpawn(0, 3));
    // This call takes the cooldown from 1 to 0 but places nothing: a chunk entry either counts
    // down or tries to place. The key comes with the next entry, at column 5 + 2 = 7.
    EXPECT_FALSE(spawning().ManageKeySpawn(0, 4));
    EXPECT_EQ(gc()._keyRemainingCooldown, 0);
    EXPECT_TRUE(Placed().empty());
    EXPECT_TRUE(spawning().ManageKeySpawn(0, 5));
    const auto placed = Placed();
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed.begin()->first, "Key");
    EXPECT_EQ(placed.begin()->second, glm::vec3(75.0f, 4.0f, 0.0f));  // chunk 7's centre, 4 above
    EXPECT_GE(gc()._keyRemainingCooldown, 3);
    EXPECT_LE(gc()._keyRemainingCooldown, 5);
    // The next cooldown is 3, 4 or 5 chunks.
    std::set<int> seen;
    for (uint32_t seed = 1; seed < 60; ++seed) {
        Random::InitState(seed);
        // TryToSpawnKey does not wait for the cooldown, it only sets a new one. Clearing it here
        // makes sure that the value read below was drawn in this round.
        gc()._keyRemainingCooldown = 0;
        ASSERT_TRUE(spawning().TryToSpawnKey(0, 2));
        seen.insert(gc()._keyRemainingCooldown);
    }
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5}));
}

TEST_F(SpawningTest, NoKeyWhereTheRulesForbidIt) {
    // The inputs of one decision. Keys held and keys given in this world each block at three, and
    // the gift gauge at four; the rows on either side of a bound show where it lies.
    struct Case {
        const char* name;
        int level;
        bool bonus;
        int keys;
        int gift;
        int givenThisWorld;
        bool gotKey;
        bool placed;
    };
    const Case cases[] = {
        {"regular level", 3, false, 2, 0, 2, false, true},
        {"tutorial level", 0, false, 0, 0, 0, false, false},
        {"bonus level", 3, true, 0, 0, 0, false, false},
        {"three keys held", 3, false, 3, 0, 0, false, false},
        {"gift gauge at four", 3, false, 0, 4, 0, false, false},
        {"gift gauge at three", 3, false, 0, 3, 0, false, true},
        {"three keys given in this world", 3, false, 0, 0, 3, false, false},
        {"key collected in this level", 3, false, 0, 0, 0, true, false},
    };
    // Every case writes all the inputs, so none depends on what an earlier one left behind.
    for (const Case& c : cases) {
        save().LevelIdx = c.level;
        gc().IsBonusLevel = c.bonus;
        save().KeyAmount = c.keys;
        save().GiftRatio = c.gift;
        save().KeyGivenThisWorld = c.givenThisWorld;
        spawning().GotKeyThisLevel = c.gotKey;
        gc()._keyRemainingCooldown = 0;
        EXPECT_EQ(spawning().ManageKeySpawn(0, 3), c.placed) << c.name;
        EXPECT_EQ(Placed().count("Key"), c.placed ? 1u : 0u) << c.name;
        // A key left in place would be counted again in the next case.
        ClearPlaced();
    }
    // A bonus level does not even count the cooldown down.
    gc().IsBonusLevel = true;
    gc()._keyRemainingCooldown = 2;
    spawning().ManageKeySpawn(0, 3);
    EXPECT_EQ(gc()._keyRemainingCooldown, 2);
}

TEST_F(SpawningTest, AKeyGoesOneFloorUpWhenTheChunkAheadIsDangerous) {
    ChunkAt(0, 5).CanHaveSpikeBall = true;
    EXPECT_TRUE(spawning().ManageKeySpawn(0, 3));
    ASSERT_EQ(Placed().size(), 1u);
    EXPECT_EQ(Placed().begin()->second, glm::vec3(55.0f, world->FloorHeight + 4.0f, 0.0f));
    ClearPlaced();
    // The key just placed started a new cooldown. Without this line the next call would only count
    // down, and would return false for the wrong reason.
    gc()._keyRemainingCooldown = 0;
    ChunkAt(1, 5).CanHaveBalancingBoulder = true;
    EXPECT_FALSE(spawning().ManageKeySpawn(0, 3));
    EXPECT_TRUE(Placed().empty());
    // The spike ball below is still set, so both floors refuse. The cooldown stays at 0, so the
    // next chunk entered tries again instead of waiting out another cooldown.
    EXPECT_EQ(gc()._keyRemainingCooldown, 0);
    // Outside the grid nothing is placed either.
    EXPECT_FALSE(spawning().TryToSpawnKey(0, 20));
    // Column 20 and floor 2 are the first indices past the grid, and -1 the last before it.
    EXPECT_FALSE(spawning().TryToSpawnKey(2, 3));
    EXPECT_FALSE(spawning().TryToSpawnKey(-1, 3));
}

TEST_F(SpawningTest, EveryDangerousKindOfChunkRefusesItems) {
    struct Case {
        const char* name;
        // A pointer to member lets one loop set and clear a different flag for each case.
        bool Chunk::*flag;
    };
    const Case cases[] = {
        {"moving spike ball", &Chunk::CanHaveMovingSpikeBall},
        {"spike ball", &Chunk::CanHaveSpikeBall},
        {"balancing boulder", &Chunk::CanHaveBalancingBoulder},
        {"balancing spikes", &Chunk::CanHaveBalancingSpikes},
    };
    for (const Case& c : cases) {
        Chunk& chunk = ChunkAt(0, 8);
        chunk.*c.flag = true;
        // The direct call does not look at the floor above, which is free here; moving a key
        // upstairs is done by ManageKeySpawn.
        EXPECT_FALSE(spawning().TryToSpawnKey(0, 8)) << c.name;
        EXPECT_FALSE(spawning().TryToSpawnMagnet(0, 8)) << c.name;
        chunk.*c.flag = false;
        // The same chunk accepts a key once the flag is cleared, so the flag alone caused the
        // refusal.
        EXPECT_TRUE(spawning().TryToSpawnKey(0, 8)) << c.name;
    }
}

TEST_F(SpawningTest, LevelsZeroAndOneGetNoExtraItems) {
    for (int level : {0, 1}) {
        save().LevelIdx = level;
        for (uint32_t seed = 0; seed < 20; ++seed) {
            Random::InitState(seed);
            spawning().ClearLevelItemFlags();
            // Entering column 17 aims at column 19, the last of the grid, so each target is a real
            // chunk.
            for (int column = 0; column < 18; ++column) spawning().TryToSpawnExtraItem(0, column);
        }
        EXPECT_TRUE(Placed().empty()) << "level " << level;
    }
}

TEST_F(SpawningTest, ALevelGetsAtMostOneOfEachAndTwoInAll) {
    std::map<std::string, int> levelsWith;
    int levelsWithTwo = 0;
    for (uint32_t seed = 0; seed < 200; ++seed) {
        Random::InitState(seed);
        // The flags and count of the level are cleared here and the placed objects at the end of
        // the round. Both have to start from nothing, or the limits of one seed would carry over
        // into the next.
        spawning().ClearLevelItemFlags();
        std::vector<int> columns;
        for (int column = 0; column < 18; ++column) {
            const size_t before = Placed().size();
            spawning().TryToSpawnExtraItem(0, column);
            ASSERT_LE(Placed().size(), before + 1) << "one item per chunk entry at most";
            if (Placed().size() > before) columns.push_back(column);
        }
        const auto placed = Placed();
        ASSERT_LE(placed.size(), 2u) << "seed " << seed;
        EXPECT_EQ(int(placed.size()), spawning().lvItemCount);
        for (const auto& [name, p] : placed) {
            EXPECT_EQ(placed.count(name), 1u) << name << ", seed " << seed;
            levelsWith[name]++;
        }
        if (placed.size() == 2) {
            // An item placed on entering column c stands at c + 2, so the second needs an entry
            // later than that: if the first came on entering 4, the second can come from 7 on.
            ++levelsWithTwo;
            // The second only after the rider passed the first one's column.
            EXPECT_GT(columns[1], columns[0] + 2);
        }
        ClearPlaced();
    }
    // These totals keep the limits above from passing merely because nothing was ever placed.
    EXPECT_GT(levelsWith["IceItem"], 0);
    EXPECT_GT(levelsWith["SnowItem"], 0);
    EXPECT_GT(levelsWith["MagnetItem"], 0);
    EXPECT_GT(levelsWithTwo, 0);
}

TEST_F(SpawningTest, OnlyTheMagnetAppearsInBonusLevels) {
    gc().IsBonusLevel = true;
    int magnets = 0;
    for (uint32_t seed = 0; seed < 50; ++seed) {
        Random::InitState(seed);
        spawning().ClearLevelItemFlags();
        for (int column = 0; column < 18; ++column) spawning().TryToSpawnExtraItem(0, column);
        for (const auto& [name, p] : Placed()) {
            EXPECT_EQ(name, "MagnetItem");
            ++magnets;
        }
        ClearPlaced();
    }
    // Without this the test would also pass if bonus levels got no items at all.
    EXPECT_GT(magnets, 0);
}

TEST_F(SpawningTest, ADangerousChunkAheadRefusesTheItemWithoutDrawingOrTryingAnotherFloor) {
    ChunkAt(0, 6).CanHaveMovingSpikeBall = true;  // the chunk one floor up stays safe
    // A copy of the generator's state. If the call below drew even once, the global generator
    // would be ahead of the copy and their next values would differ.
    Rng expected = Random::Global();
    spawning().TryToSpawnExtraItem(0, 4);
    EXPECT_EQ(Random::Global().NextU32(), expected.NextU32()) << "no chance was drawn";
    EXPECT_TRUE(Placed().empty());
    EXPECT_EQ(spawning().lvItemCount, 0);
    // The up-and-down floor counts as dangerous too.
    ChunkTemplate upDown("UpDown", ChunkKind::UpDownFloor, {}, nullptr);
    GameObject* go = Application::Instance().scene().CreateGameObject("UpDownChunk");
    go->transform().SetPosition({95.0f, 0.0f, 0.0f});
    // The test sets none of the danger flags on this chunk, so the refusal comes from its kind.
    world->_curChunks[0][9] = AddChunkComponent(*go, upDown);
    EXPECT_FALSE(spawning().TryToSpawnKey(0, 9));
    EXPECT_FALSE(spawning().TryToSpawnMagnet(0, 9));
}

TEST_F(SpawningTest, KeysAreAddedUpToThreeAndSaved) {
    save().KeyAmount = 1;
    save().KeyGivenThisWorld = 0;
    spawning().GainKey(1);
    spawning().GainKey(1);
    EXPECT_EQ(save().KeyAmount, 3);
    EXPECT_EQ(save().KeyGivenThisWorld, 2);
    spawning().GainKey(1);  // three held: nothing more
    EXPECT_EQ(save().KeyAmount, 3);
    EXPECT_EQ(save().KeyGivenThisWorld, 2);
    // The test never asks for a save, so a file holding the new amount shows that GainKey wrote
    // it.
    std::ifstream in(dir / "save.json");
    ASSERT_TRUE(in.good());
    const nlohmann::json j = nlohmann::json::parse(in);
    // The search runs over the whole dumped text, so it does not depend on where in the file the
    // field is nested.
    EXPECT_NE(j.dump().find("\"KeyAmount\":3"), std::string::npos);

    std::vector<ScreenType> shown;
    gc().hooks.ShowScreen = [&](ScreenType s, bool) { shown.push_back(s); };
    spawning().ResetKeys();
    EXPECT_EQ(save().KeyAmount, 0);
    spawning().TestChestRoom();
    EXPECT_EQ(save().KeyAmount, 3);
    EXPECT_EQ(shown, std::vector<ScreenType>{ScreenType::ChestRoom});
}

TEST_F(SpawningTest, APickedUpItemComesBackAsANewOneFromThePool) {
    StandInRider({10.0f, 0.5f, 0.0f}, CharacterState::Walking);  // far from the keys' trigger
    ItemPool& pool = *spawning().Pool;
    const int made = pool.Made();
    struct Showing {
        GameObject* object;
        glm::quat visual;
    };
    // The same draw of the generator gives a new item and a reused one the same first turn.
    auto spawnKey = [&]() -> Showing {
        Random::InitState(77);
        // Expectations are used here because a fatal assertion returns without a value and would
        // not compile in a function that returns one.
        EXPECT_TRUE(spawning().TryToSpawnKey(0, 7));
        EXPECT_EQ(spawning().LiveItems().size(), 1u);
        GameObject* key = spawning().LiveItems()[0].object.Get();
        Frame(1);
        return {key, key->GetComponent<PickupItem>()->Visual->LocalRotation()};
    };
    auto pickUp = [&](GameObject& key) {
        // The trigger handler is called directly, so no physical contact is needed. The wait then
        // lets the pickup run to its end before anything is checked.
        key.GetComponent<PickupItem>()->OnTriggerEnter2D(RiderBody());
        Seconds(1.1f);
    };

    const Showing first = spawnKey();
    Ref<GameObject> held(first.object);
    PickupItem* item = first.object->GetComponent<PickupItem>();
    pickUp(*first.object);
    EXPECT_EQ(flyKeys, 1);
    // The object still exists, yet a Ref taken during its earlier use must not come alive again
    // when the object is reused. The plain pointer stays usable because the pool hides the object
    // and does not destroy it.
    EXPECT_FALSE(held) << "refs to a picked-up item read as gone";
    EXPECT_TRUE(spawning().LiveItems().empty());
    EXPECT_FALSE(first.object->activeSelf());
    EXPECT_EQ(pool.InUse(), 0);

    // The measured part covers the spawn and also the frame in which the key starts.
    const long long before = HeapAllocations();
    const Showing again = spawnKey();
    EXPECT_EQ(again.object, first.object) << "the hidden key is shown again";
    EXPECT_EQ(pool.Made(), made);
    EXPECT_EQ(HeapAllocations() - before, 0) << "taking a pooled item allocates nothing";
    EXPECT_EQ(again.visual, first.visual) << "its Start ran again";
    // The pickup before may have changed the attraction, the flight, the scale and the trail, so
    // the reused key is checked for each of them.
    EXPECT_FALSE(item->IsAttracted());
    EXPECT_FALSE(item->IsFlying());
    EXPECT_EQ(again.object->transform().LocalScale(), glm::vec3(1.0f));
    EXPECT_FALSE(item->Trail->activeSelf());
    EXPECT_EQ(again.object->transform().Position(), glm::vec3(75.0f, 4.0f, 0.0f));
    // And it is picked up like a new one.
    pickUp(*again.object);
    EXPECT_EQ(flyKeys, 2);

    // More keys than were made ahead: the pool grows, and a new level takes them all back.
    for (int column = 3; column < 18; column += 2) {
        gc()._keyRemainingCooldown = 0;
        EXPECT_TRUE(spawning().TryToSpawnKey(0, column));
    }
    // Columns 3, 5 and so on up to 17 make eight keys, all live together.
    EXPECT_EQ(pool.InUse(), 8);
    EXPECT_GT(pool.Made(), made);
    spawning().OnLevelGeneration(false);
    EXPECT_EQ(pool.InUse(), 0);
    // Every object made is free again, including those added when the pool grew.
    EXPECT_EQ(pool.Free(), pool.Made());
    EXPECT_TRUE(spawning().LiveItems().empty());
}

TEST_F(SpawningTest, EnteringChunksThroughTheFrameLoopPlacesKeysAhead) {
    CharacterController& r = StandInRider({1.0f, 0.5f, 0.0f}, CharacterState::Walking);
    gc().StartLevel(false);
    gc()._keyRemainingCooldown = 1;
    Frame(1);  // chunk 0 takes the cooldown down
    EXPECT_EQ(gc()._keyRemainingCooldown, 0);
    EXPECT_EQ(Placed().count("Key"), 0u);
    // ChunkIndex is the next chunk to enter, not the one the rider stands in: it is 1 once chunk 0
    // has been handled.
    EXPECT_EQ(r.ChunkIndex, 1);
    r.transform().SetPosition({11.0f, 0.5f, 0.0f});
    Frame(1);  // chunk 1 places a key over chunk 3
    const auto keys = Placed();
    ASSERT_EQ(keys.count("Key"), 1u);
    EXPECT_EQ(keys.find("Key")->second, glm::vec3(35.0f, 4.0f, 0.0f));
    EXPECT_EQ(r.ChunkIndex, 2);
}

}  // namespace

namespace {

TEST_F(SpawningTest, TheStateDumpShowsTalliesPowerUpsPoolAndLiveItems) {
    save().KeyAmount = 2;
    spawning().CoinsCollected = 4;
    gc()._numBlockCollected = 9;
    power().BoostRatio = 0.25f;
    Random::InitState(7);
    bool magnet = false;
    // The magnet depends on a chance, so it is tried up to 20 times, stopping at the first success
    // so that only one is placed.
    for (int i = 0; i < 20 && !magnet; ++i) magnet = spawning().TryToSpawnMagnet(0, 3);
    ASSERT_TRUE(magnet);
    ASSERT_TRUE(spawning().TryToSpawnKey(0, 6));
    Record({41.0f, 2.0f, 0.0f});
    pool().ActiveCollectibleForColumn(4, true);
    const nlohmann::json j = nlohmann::json::parse(StateDump::Json());
    ASSERT_TRUE(j.contains("items"));
    const nlohmann::json& items = j["items"];
    EXPECT_EQ(items["KeyAmount"], 2);
    EXPECT_EQ(items["CoinsCollected"], 4);
    EXPECT_EQ(items["_numBlockCollected"], 9);
    EXPECT_FLOAT_EQ(items["BoostRatio"].get<float>(), 0.25f);
    EXPECT_EQ(items["_inBoost"], false);
    EXPECT_EQ(items["_inMagnet"], false);
    // The magnet was placed by a direct call, which does not count towards the level's items; that
    // count belongs to TryToSpawnExtraItem.
    EXPECT_EQ(items["lvItemCount"], 0);
    // Four objects from the scene and one added by the single record, which is also the one in
    // use.
    EXPECT_EQ(items["pool"]["size"], 5);
    EXPECT_EQ(items["pool"]["cursor"], 1);
    ASSERT_EQ(items["liveItems"].size(), 2u);
    // Live items are listed in the order they were placed.
    EXPECT_EQ(items["liveItems"][0]["kind"], "MagnetItem");
    EXPECT_EQ(items["liveItems"][1]["kind"], "Key");
    EXPECT_FLOAT_EQ(items["liveItems"][1]["position"][0].get<float>(), 65.0f);
}

}  // namespace
