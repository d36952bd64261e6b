// What goes on the chunks: lines of pick-ups, patterns, the exclusive choice, obstacles, and
// how often special elements appear.
#include <map>
#include <set>

#include "engine/core/Random.h"
#include "game/world/ObstacleTemplate.h"
#include "tests/world/SyntheticWorld.h"
#include "tests/world/WorldFixture.h"

namespace vorlin::testing {
namespace {

class Placement : public WorldFixture {};

struct Record {
    glm::vec3 position;
    CollectibleInfo info;
};
// Flattens the pool column by column, and in stored order within a column. One index pair reads
// both arrays, so positions and infos must stay parallel. Lines that run rightwards come out in
// the order they were laid, which lets the tests below match records by index.
std::vector<Record> Records(const CollectiblePool& pool) {
    std::vector<Record> out;
    for (size_t c = 0; c < pool.CollectiblePositionsByColumn.size(); ++c)
        for (size_t i = 0; i < pool.CollectiblePositionsByColumn[c].size(); ++i)
            out.push_back({pool.CollectiblePositionsByColumn[c][i], pool.CollectibleInfosByColumn[c][i]});
    return out;
}

TEST_F(Placement, CollectibleLines) {
    struct Case {
        glm::vec3 from, to;
        int count;
        bool lastIsBonus;
    };
    // The counts follow from a spacing of about 2 units: the length divided by 2 and rounded down
    // gives the steps, and both end points stay empty. From (4, 2) to (24, 17) the length is 25,
    // which gives 12 steps and 11 pick-ups. The falling line is 14.14 long, so 7 steps and 6
    // pick-ups.
    const Case cases[] = {
        {{0, 0, 0}, {3.9f, 0, 0}, 0, false},  // shorter than two steps
        {{0, 0, 0}, {4, 0, 0}, 1, false},     // two steps: the middle only
        {{0, 0, 0}, {10, 0, 0}, 4, false},    // level line
        {{0, 10, 0}, {10, 0, 0}, 6, false},   // falling line
        {{0, 0, 0}, {10, 10, 0}, 6, true},    // rising line ends on a bonus cube
        {{4, 2, 0}, {24, 17, 0}, 11, true},
    };
    for (const Case& c : cases) {
        pool->ResetBeforeCreatingLevel();
        wb->CreateCollectibles(c.from, c.to);
        const auto r = Records(*pool);
        SCOPED_TRACE(c.count);
        ASSERT_EQ(int(r.size()), c.count);
        // A line with n steps has n - 1 inner points, so n is recovered from the count. The points
        // are spread evenly over the real length, so the actual spacing can exceed 2: the falling
        // line puts 14.14 / 7 = 2.02 between neighbours.
        const int n = c.count + 1;
        for (int k = 1; k < n; ++k) {
            const glm::vec3 expect = c.from + (c.to - c.from) * (float(k) / float(n));
            EXPECT_NEAR(r[size_t(k - 1)].position.x, expect.x, 1e-4f);
            EXPECT_NEAR(r[size_t(k - 1)].position.y, expect.y, 1e-4f);
            EXPECT_FALSE(r[size_t(k - 1)].info.IsCoin);
            // Just the last inner point of a rising line is the bonus. In the 11 pick-up case n is
            // 12, so that is k = 11, stored at index 10.
            EXPECT_EQ(r[size_t(k - 1)].info.IsBonus, c.lastIsBonus && k == n - 1);
        }
        for (const Record& rec : r) {
            EXPECT_NE(rec.position, c.to);
        }
    }
}

TEST_F(Placement, CoinLinesDoubleOnSlopes) {
    wb->CreateCoins({0, 0, 0}, {10, 0, 0});
    EXPECT_EQ(Records(*pool).size(), 4u);
    pool->ResetBeforeCreatingLevel();
    // The slope has four inner points, at x = 1.6, 3.2, 4.8 and 6.4, and each carries two coins,
    // hence 8 records against 4 on the level line.
    wb->CreateCoins({0, 0, 0}, {8, 6, 0});  // length 10, five steps rising 1.2 each
    const auto r = Records(*pool);
    ASSERT_EQ(r.size(), 8u);
    // Steps by two because the coins of a pair are stored next to each other. They share an x and
    // therefore a column, so flattening by column cannot separate them. The second sits one step's
    // rise above the first: 6 / 5 = 1.2.
    for (size_t i = 0; i < r.size(); i += 2) {
        EXPECT_TRUE(r[i].info.IsCoin && r[i + 1].info.IsCoin);
        EXPECT_FLOAT_EQ(r[i + 1].position.x, r[i].position.x);
        EXPECT_NEAR(r[i + 1].position.y - r[i].position.y, 1.2f, 1e-4f);
    }
}

TEST_F(Placement, RecordsByColumnNothingLeftOfZero) {
    wb->CreateCollectibles({-20, 0, 0}, {20, 0, 0});  // 19 steps from -18 to 18
    const auto& cols = pool->CollectiblePositionsByColumn;
    ASSERT_EQ(cols.size(), 2u);
    // Checks that the bucket index and ColumnOf agree, since code that looks up a column by
    // position relies on both giving the same number.
    for (size_t c = 0; c < cols.size(); ++c)
        for (const glm::vec3& p : cols[c]) {
            EXPECT_GE(p.x, 0.0f);
            EXPECT_EQ(CollectiblePool::ColumnOf(p.x), int(c));
        }
    // Nine of the 19 points, -18 to -2, lie left of zero and are dropped. The point at exactly 0
    // is kept.
    EXPECT_EQ(cols[0].size() + cols[1].size(), 10u);  // 0, 2, ..., 18
    pool->ResetBeforeCreatingLevel();
    EXPECT_EQ(pool->RecordCount(), 0u);
    EXPECT_EQ(pool->ColumnCount(), 0);
}

TEST_F(Placement, ExclusiveChoiceKeepsOneCompetingFlag) {
    Chunk* c = scene().CreateGameObject("c")->AddComponent<Chunk>();
    for (int seed = 1; seed <= 40; ++seed) {
        Random::InitState(uint32_t(seed));
        // The flags have to be raised again for each seed, because the previous call left a single
        // one of the competing eight standing.
        c->CanHaveBigAerialPattern = c->CanHaveMediumAerialPattern = c->CanHaveMovingSpikeBall = true;
        c->CanHaveSpikeBall = c->CanHaveBalancingBoulder = c->CanHaveBalancingSpikes = true;
        c->CanHaveGiantPattern = c->CanHaveChunkWidePattern = true;
        c->CanHaveFloorPattern = c->CanHaveArrowPattern = true;
        wb->ChooseInteractiveObject(*c);
        // Adding bools counts them, so the sum is the number of competing flags still set. Floor
        // and arrow patterns stay out of it: they do not compete and must both survive the choice.
        const int kept = c->CanHaveBigAerialPattern + c->CanHaveMediumAerialPattern +
                         c->CanHaveMovingSpikeBall + c->CanHaveSpikeBall + c->CanHaveBalancingBoulder +
                         c->CanHaveBalancingSpikes + c->CanHaveGiantPattern + c->CanHaveChunkWidePattern;
        EXPECT_EQ(kept, 1);
        EXPECT_TRUE(c->CanHaveFloorPattern && c->CanHaveArrowPattern);
    }
    // Nothing set: no draw from the generator.
    Chunk* bare = scene().CreateGameObject("bare")->AddComponent<Chunk>();
    // Two generators start from the same seed. Had the call drawn even once, Random::value() would
    // return the second number of the sequence while the copy returns the first. An unneeded draw
    // would shift whatever is generated after it.
    Random::InitState(99);
    Rng copy(99);
    wb->ChooseInteractiveObject(*bare);
    EXPECT_EQ(Random::value(), copy.Value());
}

TEST_F(Placement, LinesRunBetweenChunksOfTheGrid) {
    for (int level : {1, 12, 40}) {
        Generate(level);
        size_t lines = 0;
        // Each entry of NextCoinPaths is one line from this chunk to a target further right and at
        // most one floor lower. The ASSERT returns from the lambda alone, so a null target ends
        // the check of that chunk while the walk goes on.
        ForEachChunk([&](int f, int e, Chunk& c) {
            for (const Ref<Chunk>& t : c.NextCoinPaths) {
                ASSERT_TRUE(t);
                EXPECT_GT(t->Position().x, c.Position().x) << f << "," << e;
                EXPECT_GE(t->FloorNumber, f - 1);
                ++lines;
            }
        });
        EXPECT_GT(lines, 0u) << level;
        // More records than lines means that lines carry more than one pick-up on average, or that
        // patterns add their own.
        EXPECT_GT(pool->RecordCount(), lines) << level;
    }
}

class SyntheticPlacement : public WorldFixture {
protected:
    // Set in the constructor because SetUp runs later, so the flag already holds when the base
    // SetUp starts.
    SyntheticPlacement() { useContent = false; }
    void SetUp() override {
        WorldFixture::SetUp();
        world.Apply(*wb);
        wb->HardcoreMode = true;
        wb->ValueTesting = true;
        wb->NBFloors = 5;
        wb->NBChunks = 40;
        wb->DifficultyRatio = 0.7f;
        wb->MaxComboSpikes = 1000;  // lethal chunks wherever the ratio allows
        // Ten levels to a mini world: levels 101 to 109 all fall in world 10.
        host->miniWorldSize = 10;
        host->playerStartingFloor = 1;
    }
    // Which special chunks and obstacles a generation placed.
    std::set<std::string> Elements() {
        // Collects names from two sources: chunks by their template's name, obstacles by the name
        // of their kind. An obstacle template called "Ball" is therefore reported as "SpikeBall".
        // Being a set, it tells which elements occur, not how often.
        std::set<std::string> out;
        ForEachChunk([&](int, int, Chunk& c) {
            // Ordinary synthetic chunks have a null table, so this test keeps just the special
            // ones.
            if (c.Source() && c.Source()->Settings.AppearanceProbabilityRanges)
                out.insert(c.Source()->Name());
        });
        for (const Ref<GameObject>& o : wb->Obstacles)
            if (o) out.insert(ObstacleKindName(o->GetComponent<PlacedObstacle>()->Kind));
        return out;
    }
    SyntheticWorld world;
};

TEST_F(SyntheticPlacement, EveryHazardAtHundredOnePerPairFromHundredAndOne) {
    Generate(100);
    const std::set<std::string> all{
        "UpDown",          "Pass",      "IceFloor",         "IceRamp",        "Front", "Inversion",
        "MovingSpikeBall", "SpikeBall", "BalancingBoulder", "BalancingSpikes"};
    EXPECT_EQ(Elements(), all);

    // Levels 101 to 109 share one mini world and one choice per pair.
    Rng expect(10 * 891 + 42);
    // World 10 gives the seed 10 * 891 + 42 = 8952. The four values come from one stream, so they
    // must be drawn here in the builder's order: pendulum, platform, extra, iced. Swapping two
    // would change the expected values without any rule having changed.
    const int pendulum = expect.Range(0, 2), platform = expect.Range(0, 2), extra = expect.Range(0, 4),
              iced = expect.Range(0, 2);
    // The union over nine levels, since a single level need not contain each permitted element.
    // Comparing for equality at the end then catches both a forbidden element and a permitted one
    // that did not turn up.
    std::set<std::string> seen;
    for (int level = 101; level <= 109; ++level) {
        Generate(level);
        EXPECT_EQ(wb->_pendulumObstacleRandom, pendulum);
        EXPECT_EQ(wb->_plateformHazardRandom, platform);
        EXPECT_EQ(wb->_extraSpikeRandom, extra);
        EXPECT_EQ(wb->_icedPlateformRandom, iced);
        const auto e = Elements();
        seen.insert(e.begin(), e.end());
    }
    const char* extras[] = {"Front", "Inversion", "MovingSpikeBall", "SpikeBall"};
    // Turns the draws into names: platform 0 permits "UpDown" and rules out "Pass". The upper
    // bound of Range is exclusive, so extra runs from 0 to 3 and fits the four names.
    std::set<std::string> allowed{platform == 0 ? "UpDown" : "Pass", iced == 0 ? "IceFloor" : "IceRamp",
                                  pendulum == 0 ? "BalancingBoulder" : "BalancingSpikes", extras[extra]};
    EXPECT_EQ(seen, allowed);
}

TEST_F(SyntheticPlacement, MovingSpikeBallsMoveOnOneAxis) {
    int balls = 0;
    for (int level = 20; level < 30; ++level) {
        Generate(level);
        for (const Ref<GameObject>& o : wb->Obstacles) {
            const auto* p = o->GetComponent<PlacedObstacle>();
            if (p->Kind != ObstacleKind::MovingSpikeBall) continue;
            ++balls;
            // Two bools that differ mean exactly one axis is active; a ball that stands still or
            // moves diagonally fails.
            EXPECT_NE(p->MovingHorizontaly, p->MovingVerticaly);
        }
    }
    // Without this minimum the test would pass when no ball was placed at all.
    EXPECT_GT(balls, 10);
}

TEST_F(SyntheticPlacement, ObstaclesSitAboveTheirChunkInItsColumn) {
    Generate(30);
    ASSERT_FALSE(wb->Obstacles.empty());
    for (const Ref<GameObject>& o : wb->Obstacles) {
        const glm::vec3 p = o->transform().Position();
        const auto kind = o->GetComponent<PlacedObstacle>()->Kind;
        const bool pendulum = kind == ObstacleKind::BalancingBoulder || kind == ObstacleKind::BalancingSpikes;
        // Pendulums hang 13 units above the chunk's position, other obstacles 5. A pendulum at y =
        // 43 thus needs a chunk at y = 30.
        const float lift = pendulum ? 13.0f : 5.0f;
        const int column = WorldBuilder::GetColumnNb(p.x);
        EXPECT_EQ(o->transform().Parent(), &wb->Columns[size_t(column)]->transform());
        // The chunk below it (same column, floor at p.y - lift) exists and flags it.
        bool found = false;
        // Looks for the chunk by position, with a small tolerance because the heights are sums of
        // floats.
        ForEachChunk([&](int, int e, Chunk& c) {
            if (e == column && std::fabs(c.Position().y + lift - p.y) < 1e-3f &&
                std::fabs(c.Position().x - p.x) < 1e-3f)
                found = true;
        });
        EXPECT_TRUE(found) << ObstacleKindName(kind) << " at " << p.x << "," << p.y;
    }
}

TEST_F(SyntheticPlacement, RecolouringDrawsOncePerPooledObject) {
    std::vector<float> draws;
    wb->hooks.RecolourCollectible = [&](GameObject&, float t) { draws.push_back(t); };
    for (int i = 0; i < 3; ++i) pool->Collectibles.emplace_back(scene().CreateGameObject("pooled"));
    // With an empty grid there are no chunks to fill, so the draws counted below belong to the
    // three pooled objects.
    wb->AddInteractiveObjects(ChunkGrid{}, false);
    ASSERT_EQ(draws.size(), 3u);
    for (float t : draws) {
        EXPECT_TRUE(t >= 0.0f && t <= 1.0f);
    }
}

TEST_F(SyntheticPlacement, AppearanceTables) {
    GpeTutorial tuto{"Tuto/Thing", "Thing"};
    AppearanceProbabilityRanges plain;
    plain.Ranges = {{3, 5, 0.2f}, {5, 8, 0.7f}, {1, 2, 0.0f}, {9, 20, 0.4f}, {15, 16, 0.0f}};
    struct Case {
        int level;
        float p;
        bool tuto;
    };
    // Level numbers are 1-based and inclusive; the last matching range wins, zero included.
    for (const Case& c : {Case{0, 0.0f, false}, Case{1, 0.0f, false}, Case{2, 0.2f, true},
                          Case{4, 0.7f, false}, Case{7, 0.7f, false}, Case{8, 0.4f, false},
                          Case{14, 0.0f, false}, Case{16, 0.4f, false}, Case{25, 0.0f, false}}) {
        // levelIdx counts from 0 while the ranges count from 1. Index 4 is level 5, which matches
        // both {3, 5} and {5, 8}, and the later one gives 0.7. Index 14 is level 15, where the
        // later zero beats 0.4. Index 25 matches nothing and gives 0.
        host->levelIdx = c.level;
        // Cleared before each lookup, or the tutorial announced by an earlier case would still be
        // seen. Among these cases it is expected at index 2 alone, where the probability first
        // rises above zero.
        host->newGpeTuto = nullptr;
        EXPECT_FLOAT_EQ(wb->GetAppearanceProbabilityFromLevel(&plain, &tuto), c.p) << c.level;
        EXPECT_EQ(host->newGpeTuto == &tuto, c.tuto) << c.level;
    }
    AppearanceProbabilityRanges worlds;
    worlds.Ranges = {{1, 1, 0.0f}};
    worlds.IsMiniWorldVariant = true;
    worlds.MiniWorldRanges = {{3, 0.25f}, {2, 0.0f}, {5, 0.5f}, {5, 0.6f}};
    host->miniWorldSize = 10;
    // Here the key is levelIdx / 10 without the added one: 29 is world 2, 30 and 39 are world 3,
    // 55 is world 5, where the later entry 0.6 wins. Worlds 10 and 25 have no entry yet expect
    // 0.3, while world 0 further down expects 0. The tutorial belongs to the first level of world
    // 3, not to its last.
    for (const Case& c : {Case{29, 0.0f, false}, Case{30, 0.25f, true}, Case{39, 0.25f, false},
                          Case{55, 0.6f, false}, Case{100, 0.3f, false}, Case{250, 0.3f, false}}) {
        host->levelIdx = c.level;
        host->newGpeTuto = nullptr;
        EXPECT_FLOAT_EQ(wb->GetAppearanceProbabilityFromLevel(&worlds, &tuto), c.p) << c.level;
        EXPECT_EQ(host->newGpeTuto == &tuto, c.tuto) << c.level;
    }
    host->miniWorldSize = 0;  // no division by zero: every level is world 0
    host->levelIdx = 30;
    EXPECT_FLOAT_EQ(wb->GetAppearanceProbabilityFromLevel(&worlds, nullptr), 0.0f);
    AppearanceProbabilityRanges noRanges = worlds;
    noRanges.Ranges.clear();
    EXPECT_FLOAT_EQ(wb->GetAppearanceProbabilityFromLevel(&noRanges, &tuto), 0.0f);
    EXPECT_FLOAT_EQ(wb->GetAppearanceProbabilityFromLevel(nullptr, &tuto), 0.0f);
}

TEST_F(SyntheticPlacement, FirstLevelOfAnElementAnnouncesItsTutorial) {
    GpeTutorial tuto{"Tuto/UpDown", "UpDown"};
    AppearanceProbabilityRanges table;
    table.Ranges = {{8, 100000, 0.3f}};
    ChunkSettings s = SyntheticWorld::Settings(true, &table);
    s.Tutorial = &tuto;
    ChunkTemplate upDown{"UpDown", ChunkKind::UpDownFloor, s, nullptr};
    wb->UpDownFloorChunkTemplate = &upDown;
    // Index 7 is level 8, where the range starts. Nothing resets newGpeTuto here, so index 8 also
    // requires that the pointer set at index 7 is gone after the next generation.
    for (int level : {6, 7, 8}) {
        Generate(level);
        EXPECT_EQ(host->newGpeTuto == &tuto, level == 7) << level;
    }
}

}  // namespace
}  // namespace vorlin::testing
