// The level grid: lengths, floors, gaps and platform runs, special chunks, seeding.
#include <cmath>
#include <set>

#include "game/world/LevelDump.h"
#include "game/world/SpecialChunks.h"
#include "tests/world/WorldFixture.h"

namespace vorlin::testing {
namespace {

// Holds the level generator to its layout rules by building whole levels and walking the grid that
// results. Rows are floors; entry 0 of a row is its lead chunk, so in regular levels entry e
// stands in column e - 1. Rules that must hold everywhere run over a spread of level indexes, and
// several tests also count what they met, so that a walk with nothing to check fails.
// Repeatability is judged by comparing whole JSON dumps, and keeping a level by comparing chunk
// pointers. A last fixture switches the content off to show what is built without templates.
class LevelLayout : public WorldFixture {};

// The regular levels every rule is checked on: early, middle, past the difficulty ramp, late.
const int kLevels[] = {1, 2, 4, 5, 6, 7, 9, 12, 19, 27, 40, 63, 81, 99, 100, 101, 150, 333, 500};

TEST_F(LevelLayout, LengthSetsColumnsEndLineAndFinish) {
    wb->ValueTesting = true;  // NBChunks stays as set
    struct Case {
        int length;
        float maxX;
    };
    // The last position is 5 + 10 * (length + 1): a length of 30 gives 315, 12 gives 135 and 1
    // gives 25. The end line stands 5 further on.
    for (const Case& c : {Case{30, 315.0f}, Case{12, 135.0f}, Case{1, 25.0f}}) {
        wb->NBChunks = c.length;
        Generate(3);
        SCOPED_TRACE(c.length);
        EXPECT_FLOAT_EQ(wb->_maxXPosition, c.maxX);
        EXPECT_FLOAT_EQ(wb->EndLinePosX(), c.maxX + 5.0f);
        ASSERT_TRUE(wb->Ending);
        EXPECT_FLOAT_EQ(wb->Ending->transform().Position().x, c.maxX + 5.0f);
        EXPECT_EQ(wb->Columns.size(), size_t(c.length + 2));
        for (const auto& row : grid())
            EXPECT_EQ(row.size(), size_t(c.length + 2));  // lead chunk + length + 1
        EXPECT_EQ(host->xBuildLimit, c.maxX);
    }
}

TEST_F(LevelLayout, DifficultyGrowsWithTheLevel) {
    struct Case {
        int level;
        float ratio;
        int floors, chunks;
    };
    // MaxDifficultyLevel 80, floors 2..5, chunks 12..40 with the square-root curve.
    for (const Case& c : {Case{0, -1.0f / 80.0f, 2, 12}, Case{1, 0.0f, 2, 12}, Case{12, 11.0f / 80.0f, 4, 22},
                          Case{81, 1.0f, 5, 40}, Case{500, 499.0f / 80.0f, 5, 40}}) {
        // Worked for level 12: the ratio is (12 - 1) / 80 = 0.1375, and 12 + 28 * sqrt(0.1375) =
        // 22.38 is cut to 22 chunks. The ratio itself is not limited, as levels 0 and 500 show
        // with values below 0 and above 1, but floors and chunks stay within their ranges.
        wb->SetDifficultyForLevel(c.level);
        SCOPED_TRACE(c.level);
        EXPECT_FLOAT_EQ(wb->DifficultyRatio, c.ratio);
        EXPECT_EQ(wb->NBFloors, c.floors);
        EXPECT_EQ(wb->NBChunks, c.chunks);
    }
}

TEST_F(LevelLayout, FloorHeightByLevel) {
    struct Case {
        int level;
        bool bonus;
        float height;
    };
    for (const Case& c :
         {Case{0, false, 11.0f}, Case{1, false, 11.4f}, Case{5, false, 13.0f}, Case{9, false, 14.6f},
          Case{10, false, 15.0f}, Case{44, false, 15.0f}, Case{3, true, 15.0f}}) {
        // The height grows by 0.4 a level from 11 and stops at 15: level 9 gives 11 + 3.6 = 14.6
        // and level 10 reaches the limit. A bonus level takes 15 whatever its index.
        Generate(c.level, c.bonus);
        SCOPED_TRACE(c.level);
        EXPECT_NEAR(wb->FloorHeight, c.height, 1e-5f);
        EXPECT_NEAR(At(1, 1)->Position().y, c.height, 1e-4f);
    }
}

TEST_F(LevelLayout, SameIndexBelowHundredGivesTheSameLevel) {
    for (int level : {1, 12, 57, 99}) {
        Generate(level);
        const std::string first = DumpLevelJson(*wb);
        Frame(3);
        // Another level and a few frames lie between the two builds, so neither leftover state nor
        // the moving clock may influence the result.
        Generate(level + 1);
        Frame(2);
        Generate(level);
        SCOPED_TRACE(level);
        EXPECT_EQ(DumpLevelJson(*wb), first);
    }
}

TEST_F(LevelLayout, FromHundredOnLayoutsDifferBetweenAttempts) {
    Generate(120);
    const std::string first = DumpLevelJson(*wb);
    Frame(7);  // the game clock moves on, and with it the seed
    Generate(120);
    EXPECT_NE(DumpLevelJson(*wb), first);
}

TEST_F(LevelLayout, StartAndFirstColumnsAreSafeGround) {
    for (int level : kLevels) {
        Generate(level);
        SCOPED_TRACE(level);
        const int start = host->playerStartingFloor;
        ASSERT_TRUE(At(start, 0));
        EXPECT_TRUE(At(start, 0)->StartingChunk);
        EXPECT_EQ(At(start, 0)->Source(), wb->StartChunkTemplate);
        ForEachChunk([&](int f, int e, Chunk& c) {
            if (e == 0) return;
            // Columns count from the entry after the lead chunk, so entry 4 is column 3 and starts
            // at x = 35 by the formula checked below.
            const int column = e - 1;
            // On every floor the first three columns must be harmless, but only the ground and the
            // start floor must also be free of gaps there; other floors may open with one.
            if (column <= 2) {
                EXPECT_FALSE(IsLethal(&c)) << "floor " << f << " column " << column;
            }
            if (f == 0 || (f == start && column <= 2)) {
                EXPECT_FALSE(c.IsEmpty) << "floor " << f << " column " << column;
            }
            EXPECT_EQ(c.ColumnNumber, column);
            EXPECT_EQ(c.FloorNumber, f);
            EXPECT_FLOAT_EQ(c.XEntryPos, 5.0f + 10.0f * float(column));
        });
    }
}

TEST_F(LevelLayout, GapAndPlatformRuns) {
    for (int level : kLevels) {
        Generate(level);
        SCOPED_TRACE(level);
        const int length = wb->NBChunks;
        for (int f = 1; f < int(grid().size()); ++f) {
            // Columns where a gap was forced by an ice ramp below.
            std::set<int> forced;
            for (int i = 0; i <= length; ++i)
                if (Chunk* below = Column(f - 1, i); below && below->Kind() == ChunkKind::IceRamp)
                    forced.insert(i + 1);
            // Lengths of the platform run and the gap run that end just before column i. At most
            // one of them is above zero, and both are zero at the start of a floor.
            int plat = 0, gap = 0;
            for (int i = 0; i <= length; ++i) {
                // Each floor ends 0.7 columns earlier than the one below. With a length of 22,
                // floor 3 gives 22 - 2.1 + 1 = 20.9, so column 20 is its last. Further right there
                // are only gaps, and the run rules no longer apply.
                const bool inExtent = float(length) - 0.7f * float(f) + 1.0f > float(i);
                if (!inExtent) break;
                const bool isGap = Column(f, i)->IsEmpty;
                const bool isForced = forced.count(i) > 0;
                const std::string where = "floor " + std::to_string(f) + " column " + std::to_string(i);
                // Taken together, the checks allow platform runs of 2 to 5 and gaps of 2 or 3
                // columns. A forced gap may cut a run short, so that column is not judged, but it
                // still updates the counters below and the next column is measured against the
                // real run.
                if (!isForced) {
                    if (isGap) {
                        EXPECT_NE(plat, 1) << where << ": a gap after a single platform";
                    }
                    if (!isGap) {
                        EXPECT_NE(gap, 1) << where << ": a one-chunk gap";
                    }
                    if (gap >= 3) {
                        EXPECT_FALSE(isGap) << where << ": four gaps in a row";
                    }
                    if (plat >= 5) {
                        EXPECT_TRUE(isGap) << where << ": six platforms in a row";
                    }
                }
                plat = isGap ? 0 : plat + 1;
                gap = isGap ? gap + 1 : 0;
            }
        }
    }
}

TEST_F(LevelLayout, UpperFloorsEndEarlier) {
    Generate(81);  // five floors
    const int length = wb->NBChunks;
    ASSERT_EQ(grid().size(), 5u);
    // Level 81 is 40 long. Floor 1 still reaches column 40 (40.3), while floor 4 ends at column 38
    // (38.2), so its columns 39 and 40 must be empty. The ground floor runs to the very end.
    for (int f = 1; f < 5; ++f)
        for (int i = 0; i <= length; ++i)
            if (!(float(length) - 0.7f * float(f) + 1.0f > float(i))) {
                EXPECT_TRUE(Column(f, i)->IsEmpty) << "floor " << f << " column " << i;
            }
    EXPECT_FALSE(Column(0, length)->IsEmpty);
}

TEST_F(LevelLayout, IceRampForcesAGapAboveTheNextColumn) {
    int ramps = 0;
    auto check = [&] {
        ForEachChunk([&](int f, int e, Chunk& c) {
            if (c.Kind() != ChunkKind::IceRamp) return;
            // At the top floor or the last entry there is nothing above and to the right, so such
            // a ramp is neither checked nor counted.
            Chunk* above = At(f + 1, e + 1);
            if (!above) return;
            ++ramps;
            EXPECT_TRUE(above->IsEmpty) << "floor " << f << " entry " << e;
        });
    };
    for (int level : {7, 8, 15, 30, 45, 60}) {
        Generate(level, /*bonus=*/true);  // bonus levels are built of ice
        check();
        Generate(level);
        check();
    }
    EXPECT_GT(ramps, 20);
}

TEST_F(LevelLayout, NoLethalChunkAboveFloorZeroOnLevelsFiveAndSix) {
    wb->MaxDifficultyLevel = 1;  // ratio far above 1: every allowed place is lethal
    wb->ValueTesting = false;
    auto lethalAbove = [&] {
        int n = 0;
        ForEachChunk([&](int f, int, Chunk& c) { n += f > 0 && IsLethal(&c); });
        return n;
    };
    auto lethalOnGround = [&] {
        int n = 0;
        ForEachChunk([&](int f, int, Chunk& c) { n += f == 0 && IsLethal(&c); });
        return n;
    };
    // Lethal chunks on the ground prove that the raised difficulty took effect, so a zero above it
    // comes from the rule for these two levels. Level 7 then shows that the rule ends there.
    for (int level : {5, 6}) {
        Generate(level);
        EXPECT_EQ(lethalAbove(), 0) << level;
        EXPECT_GT(lethalOnGround(), 0) << level;
    }
    Generate(7);
    EXPECT_GT(lethalAbove(), 0);
}

TEST_F(LevelLayout, LevelOneHasNoLethalChunk) {
    Generate(1);
    ForEachChunk([&](int f, int e, Chunk& c) { EXPECT_FALSE(IsLethal(&c)) << f << "," << e; });
}

TEST_F(LevelLayout, TutorialGrid) {
    Generate(0);
    ASSERT_EQ(grid().size(), 3u);
    // One string per floor, ground first: L is the first lethal template, C the first plain one
    // and E the empty chunk. Letter i belongs to entry i + 1, since the lead chunk comes before
    // it.
    const char* rows[3] = {"LLLLLLLLL", "CCLCCCLLL", "CCCCCEECC"};
    for (int f = 0; f < 3; ++f) {
        ASSERT_EQ(grid()[size_t(f)].size(), 10u);
        for (int i = 0; i < 9; ++i) {
            Chunk* c = At(f, i + 1);
            const ChunkTemplate* expect = rows[f][i] == 'L'   ? wb->LethalChunks.front()
                                          : rows[f][i] == 'C' ? wb->Chunks.front()
                                                              : wb->EmptyChunkTemplate;
            EXPECT_EQ(c->Source(), expect) << f << "," << i;
            EXPECT_FLOAT_EQ(c->Position().x, 10.0f * float(i) + 5.0f);
            // Unlike in a regular level, every tutorial chunk has column number 0 and hangs on the
            // first column object, wherever it stands.
            EXPECT_EQ(c->ColumnNumber, 0);
            EXPECT_EQ(c->transform().Parent(), &wb->Columns.front()->transform());
        }
        EXPECT_EQ(At(f, 0)->transform().Parent(), &wb->Columns.front()->transform());
    }
    EXPECT_TRUE(At(1, 0)->StartingChunk);
    // Nine chunks of ten units end at 90, and the end line follows 5 further on.
    EXPECT_FLOAT_EQ(wb->_maxXPosition, 90.0f);
    EXPECT_FLOAT_EQ(wb->Ending->transform().Position().x, 95.0f);
    EXPECT_FLOAT_EQ(wb->FloorHeight, 11.0f);
}

// The tutorial's first chunk shares half of the start floor; coplanar faces there flicker unless
// the start chunk is drawn nearer the camera than every chunk it overlaps.
TEST_F(LevelLayout, StartChunkDrawsInFrontOfChunksItOverlaps) {
    for (int level : {0, 1}) {
        Generate(level);
        Chunk* start = wb->StartChunk();
        ASSERT_NE(start, nullptr);
        int overlapping = 0;
        for (auto& ref : grid()[size_t(start->FloorNumber)]) {
            Chunk* c = ref.Get();
            if (!c || c == start || c->IsEmpty) continue;
            // Two chunks overlap when their centres are less than one chunk size apart. At exactly
            // one size they only touch, which does not count.
            if (std::fabs(c->Position().x - start->Position().x) >= Chunk::Size) continue;
            ++overlapping;
            EXPECT_LT(start->Position().z, c->Position().z) << "level " << level;
        }
        // Only the tutorial must have an overlap. On level 1 the depth rule is checked if one
        // occurs, but none is required.
        if (level == 0) {
            EXPECT_GT(overlapping, 0);
        }
    }
}

TEST_F(LevelLayout, BonusLevelIsSafeIceWithCoins) {
    Generate(14, /*bonus=*/true);
    EXPECT_EQ(wb->Columns.size(), size_t(wb->BonusLevelLength + 2));
    EXPECT_FLOAT_EQ(wb->_maxXPosition, 5.0f + 10.0f * float(wb->BonusLevelLength + 1));
    int ice = 0;
    ForEachChunk([&](int f, int e, Chunk& c) {
        EXPECT_FALSE(IsLethal(&c)) << f << "," << e;
        // Lead chunks, the ground floor and the first three columns of the start floor may be
        // ordinary ground; everywhere else a bonus level may only have gaps, ice or pass-through
        // blocks.
        const bool groundBranch = f == 0 || (f == host->playerStartingFloor && e <= 3) || e == 0;
        if (groundBranch || c.IsEmpty) return;
        const ChunkKind k = c.Kind();
        EXPECT_TRUE(k == ChunkKind::IceRamp || k == ChunkKind::IceFloor || k == ChunkKind::PassThrough)
            << f << "," << e;
        // Pass-through blocks are allowed but not counted, so the total below stands for ice
        // alone.
        ice += k != ChunkKind::PassThrough;
    });
    EXPECT_GT(ice, 10);
    EXPECT_TRUE(wb->Obstacles.empty());
    // Without a record the coin check below would have nothing to look at and would pass.
    ASSERT_GT(pool->RecordCount(), 0u);
    for (const auto& column : pool->CollectibleInfosByColumn)
        for (const CollectibleInfo& info : column) {
            EXPECT_TRUE(info.IsCoin);
        }
}

TEST_F(LevelLayout, ChunksLandInTheirColumnObjects) {
    Generate(12);
    ForEachChunk([&](int f, int e, Chunk& c) {
        // A lead chunk hangs on the builder itself. The others hang on the column object with
        // their entry's index, so column number c belongs to Columns[c + 1].
        if (e == 0) {
            EXPECT_EQ(c.transform().Parent(), &wb->transform()) << "lead chunk of floor " << f;
            return;
        }
        EXPECT_EQ(c.transform().Parent(), &wb->Columns[size_t(e)]->transform()) << f << "," << e;
    });
    // Beyond the last column object an object stays where it is.
    GameObject* far = scene().CreateGameObject("Far");
    // With 24 column objects this is x = 241, which is column 24, while the last object serves
    // column 22. The call then answers 0 and sets no parent.
    far->transform().SetPosition(glm::vec3(10.0f * float(wb->Columns.size()) + 1.0f, 0, 0));
    EXPECT_EQ(wb->AddObjectToColumn(*far), 0);
    EXPECT_EQ(far->transform().Parent(), nullptr);
    // With generation by column switched off, even x = 35, well inside the level, gets no parent.
    host->generationByColumn = false;
    GameObject* near = scene().CreateGameObject("Near");
    near->transform().SetPosition(glm::vec3(35, 0, 0));
    EXPECT_EQ(wb->AddObjectToColumn(*near), 0);
    EXPECT_EQ(near->transform().Parent(), nullptr);
}

TEST_F(LevelLayout, LookupsOutsideTheGridAnswerNone) {
    Generate(12);
    const int floors = int(grid().size());
    const int entries = int(grid()[0].size());
    // Takes each index just past its edge and also far out, so a bounds check that only works for
    // small or positive numbers would fail.
    for (auto [f, e] :
         {std::pair{-1, 0}, {0, -1}, {floors, 0}, {0, entries}, {1 << 30, 1 << 30}, {-(1 << 30), 3}})
        EXPECT_EQ(WorldBuilder::SafeGetChunk(grid(), f, e), nullptr) << f << "," << e;
    EXPECT_NE(WorldBuilder::SafeGetChunk(grid(), floors - 1, entries - 1), nullptr);
    EXPECT_EQ(WorldBuilder::SafeGetChunk(ChunkGrid{}, 0, 0), nullptr);
    // Two floors without entries: the floor index is valid here and only the entry index is not.
    EXPECT_EQ(WorldBuilder::SafeGetChunk(ChunkGrid(2), 1, 0), nullptr);
    // The column number is rounded down and not towards zero, so a position just left of the
    // origin is column -1 and not 0.
    EXPECT_EQ(WorldBuilder::GetColumnNb(-0.5f), -1);
    EXPECT_EQ(WorldBuilder::GetColumnNb(19.99f), 1);
}

TEST_F(LevelLayout, SameLevelRebuildKeepsTheWorld) {
    Generate(27);
    std::vector<Chunk*> before;
    // Pointers are collected in walking order, so equal lists mean the same objects in the same
    // places and not merely an equal layout.
    ForEachChunk([&](int, int, Chunk& c) { before.push_back(&c); });
    const size_t obstacles = wb->Obstacles.size();
    const size_t records = pool->RecordCount();
    ASSERT_GT(records, 0u);
    // The flag has to be set before generating and holds for one build only: the builder clears
    // it, and the next call makes a new level again.
    wb->CreateSameLevel = true;
    Generate(27);
    std::vector<Chunk*> after;
    ForEachChunk([&](int, int, Chunk& c) { after.push_back(&c); });
    EXPECT_EQ(after, before);
    EXPECT_EQ(wb->Obstacles.size(), obstacles);
    EXPECT_FALSE(wb->CreateSameLevel);
    // Patterns and lines are laid again, with their draws.
    EXPECT_GT(pool->RecordCount(), 0u);
    // Objects are destroyed at the end of a frame, so without this step a chunk already marked for
    // destruction could still look alive.
    Frame();
    for (Chunk* c : after) {
        EXPECT_TRUE(c->IsAlive());
    }
}

class EmptyWorld : public WorldFixture {
protected:
    // Set in the constructor because googletest runs it before SetUp, where the fixture prepares
    // the world.
    EmptyWorld() { useContent = false; }
};

TEST_F(EmptyWorld, BuildsNothingWithoutTemplates) {
    std::vector<std::string> errors;
    const int sink = Log::AddSink([&](LogLevel level, std::string_view m) {
        if (level == LogLevel::Error) errors.emplace_back(m);
    });
    Generate(12);
    Log::RemoveSink(sink);
    EXPECT_TRUE(grid().empty());
    EXPECT_TRUE(wb->Columns.empty());
    // Exactly one error for the whole build, not one for each floor or chunk that could not be
    // made.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("no chunk templates"), std::string::npos);
}

}  // namespace
}  // namespace vorlin::testing
