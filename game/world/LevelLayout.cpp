// The three generators of the level grid and the obstacle randomisation of late levels.
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/ListUtils.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/world/SpecialChunks.h"
#include "game/world/WorldBuilder.h"
#include "game/world/WorldHost.h"

namespace vorlin {
namespace {
float Lerp(float a, float b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

bool Is(const Chunk* c, ChunkKind kind) {
    return c && c->Kind() == kind;
}
}  // namespace

// The order of the tests makes two chunks the normal minimum for platforms and gaps, ahead of the
// maxima and the coin flip: after one platform chunk the answer is no, after one gap chunk yes.
// BuildFloors can still override a no with a forced gap.
bool WorldBuilder::CheckIfGapNeeded(const FloorInfo& info, int gapChained, int platChained) {
    if (platChained == 1) return false;
    if (gapChained == 1) return true;
    if (gapChained >= info.GapMax) return false;
    if (platChained >= info.PlatMax) return true;
    return Random::Range(0, 2) == 0;
}

int WorldBuilder::DecreaseComboSpikes(int combo) {
    return std::max(0, combo - Random::Range(0, 2));
}

void WorldBuilder::RandomizeObstacles(int level) {
    const int worldSize = Host().MiniWorldSize();
    const int world = worldSize >= 1 ? level / worldSize : level;
    // Seeding by world makes the four choices below the same throughout a world: with a world size
    // of 10, levels 120 to 129 all seed with 10734.
    Random::InitState(uint32_t(world * 891 + 42));
    _pendulumObstacleRandom = Random::Range(0, 2);
    _plateformHazardRandom = Random::Range(0, 2);
    _extraSpikeRandom = Random::Range(0, 4);
    _icedPlateformRandom = Random::Range(0, 2);
    // A second seed then drives the layout: repeatable for a given level when LayoutSeed is set,
    // otherwise taken from the running time.
    if (LayoutSeed)
        Random::InitState(*LayoutSeed * 2654435761u + uint32_t(level) * 40503u + 1u);
    else
        Random::InitState(uint32_t(std::floor(45.0 + Time::time() * 736.0)));
}

// Gives each floor one lead-in chunk at x = -5 and puts the start chunk in its place on the
// player's floor. In a row filled by BuildFloors, column i therefore sits at index i + 1.
ChunkGrid WorldBuilder::StartGrid(int floors) {
    ChunkGrid grid(static_cast<size_t>(floors));
    for (int f = 0; f < floors; ++f) grid[size_t(f)].emplace_back(CreateChunk(*EmptyChunkTemplate, -5.0f, f));
    const int start = Host().PlayerStartingFloor();
    if (start >= 0 && start < floors) {
        Chunk* startChunk = CreateChunk(*StartChunkTemplate, -5.0f, start);
        startChunk->StartingChunk = true;
        // The tutorial's first chunk shares half of the start floor; the start chunk is drawn a
        // hair nearer the camera so its faces win instead of flickering against the other's.
        Transform& t = startChunk->transform();
        t.SetLocalPosition(t.LocalPosition() + glm::vec3(0.0f, 0.0f, -0.02f));
        if (Chunk* replaced = grid[size_t(start)][0].Get()) scene().Destroy(&replaced->gameObject());
        grid[size_t(start)][0] = startChunk;
    }
    return grid;
}

ChunkGrid WorldBuilder::GenerateLevel(int length) {
    WorldHost& host = Host();
    const int L = host.LevelIdx();
    // Level 5 gives 13, and from level 10 on the height stays at 15.
    FloorHeight = Lerp(11.0f, 15.0f, float(L) / 10.0f);
    // GenerateNextLevel has kept the old world in this case, so the old grid is handed back and
    // only the interactive objects are set up again.
    if (CreateSameLevel) {
        AddInteractiveObjects(_previousLevelChunks, true);
        CreateSameLevel = false;
        return _previousLevelChunks;
    }
    // The start floor always exists, whatever the floor count says.
    ChunkGrid grid = StartGrid(std::max(NBFloors, host.PlayerStartingFloor() + 1));
    // Must come before BuildFloors, which draws from the new seed and reads these choices through
    // PickSafe.
    if (L >= 100) RandomizeObstacles(L);
    BuildFloors(grid, length, LevelKind::Regular);
    CreateTree(grid);
    _previousLevelChunks = grid;
    AddInteractiveObjects(grid, false);
    PlaceEnding();
    return grid;
}

// Takes the same path as a fresh regular level, but with a fixed height, its own length and coins
// in place of interactive objects.
ChunkGrid WorldBuilder::GenerateBonusLevel() {
    CreateSameLevel = false;
    FloorHeight = 15.0f;
    ChunkGrid grid = StartGrid(std::max(NBFloors, Host().PlayerStartingFloor() + 1));
    BuildFloors(grid, BonusLevelLength, LevelKind::Bonus);
    CreateTree(grid);
    _previousLevelChunks = grid;
    AddCoins(grid);
    PlaceEnding();
    return grid;
}

// Collects the special templates that pass their chance for this level, adds one plain chunk and
// picks among them; if two specials pass, the plain chunk is one of three candidates. It also
// keeps candidates_ from being empty, which the last line relies on.
const ChunkTemplate* WorldBuilder::PickSafe(LevelKind kind) {
    const int L = Host().LevelIdx();
    candidates_.clear();
    auto offer = [&](const ChunkTemplate* tpl, bool allowed) {
        if (!tpl) return;
        // Drawn before `allowed` is tested, so a template ruled out by the world's choice still
        // uses up one random number and later draws don't shift.
        const float v = Random::value();
        if (v < GetAppearanceProbabilityFromLevel(tpl->Settings.AppearanceProbabilityRanges,
                                                  tpl->Settings.Tutorial) &&
            allowed)
            candidates_.push_back(tpl);
    };
    if (kind == LevelKind::Regular) {
        // From level 101 the world's choices leave one of each pair: up-down or pass-through, ice
        // floor or ice ramp. Up to level 100 all four can be offered.
        if (HardcoreMode) {
            offer(UpDownFloorChunkTemplate, L < 101 || _plateformHazardRandom == 0);
            offer(PassThroughChunkTemplate, L < 101 || _plateformHazardRandom == 1);
            offer(IceFloorChunkTemplate, L < 101 || _icedPlateformRandom == 0);
            offer(IceRampChunkTemplate, L < 101 || _icedPlateformRandom == 1);
        }
    } else {
        offer(IceFloorChunkTemplate, L <= 100 || _icedPlateformRandom == 0);
        offer(UpDownFloorChunkTemplate, L <= 100 || _plateformHazardRandom == 0);
        offer(PassThroughChunkTemplate, L <= 100 || _plateformHazardRandom == 1);
        offer(IceRampChunkTemplate, L <= 100 || _icedPlateformRandom == 1);
    }
    if (auto c = RandomItem(Chunks)) candidates_.push_back(*c);
    return *RandomItem(candidates_);
}

// Works upwards floor by floor, since the ice ramps of one floor decide gaps on the next. Each
// column gets a ground, platform or empty chunk, while platChained, gapChained and combo carry the
// current streaks along the floor. The rows must already hold their lead-in chunk from StartGrid.
void WorldBuilder::BuildFloors(ChunkGrid& grid, int length, LevelKind kind) {
    const int L = Host().LevelIdx();
    const int startFloor = Host().PlayerStartingFloor();
    const int floors = int(grid.size());
    std::vector<int> forcedGaps;
    std::vector<int> nextForcedGaps;
    for (int f = 0; f < floors; ++f) {
        auto& row = grid[size_t(f)];
        row.reserve(size_t(length) + 2);
        float posOffset = 5.0f;
        FloorInfo info(f);
        nextForcedGaps.clear();
        int combo = 0, platChained = 0, gapChained = 0;
        Chunk* previous = nullptr;
        for (int i = 0; i <= length; ++i) {
            bool gapNeeded = CheckIfGapNeeded(info, gapChained, platChained);
            // Entries are in ascending column order, so checking the front is enough. One is used
            // up even where the column has to stay solid.
            if (!forcedGaps.empty() && forcedGaps.front() == i) {
                forcedGaps.erase(forcedGaps.begin());
                gapNeeded = true;
            }
            combo = std::max(combo, 0);
            Chunk* chunk = nullptr;
            // Floor 0 has no gaps, and the first three columns of the start floor are solid too.
            // Lethal chunks wait until column 3.
            if (f == 0 || (f == startFloor && i <= 2)) {
                const ChunkTemplate* pick = nullptr;
                if (kind == LevelKind::Bonus) {
                    pick = *RandomItem(ChunksFloor0);
                } else {
                    const float v = Random::value();
                    if (i >= 3 && v < DifficultyRatio && combo < MaxComboSpikes) {
                        pick = *RandomItem(LethalChunksFloor0);
                        combo = pick->Settings.IsDownSpike ? DecreaseComboSpikes(combo) : combo + 1;
                    } else {
                        pick = *RandomItem(ChunksFloor0);
                        combo = DecreaseComboSpikes(combo);
                    }
                }
                chunk = CreateChunk(*pick, posOffset, f);
                ++platChained;
                gapChained = 0;
            } else if (float(length) - 0.7f * float(f) + 1.0f > float(i) && !gapNeeded) {
                // Higher floors end sooner: with a length of 20, floor 3 gets 20 - 2.1 + 1 = 18.9,
                // so columns 19 and 20 are empty.
                const ChunkTemplate* pick = nullptr;
                if (kind == LevelKind::Regular) {
                    candidates_.clear();
                    const float v = Random::value();
                    // The second chunk of a platform can be lethal only above a ratio of 0.5, and
                    // levels 5 and 6 draw no lethal chunks here.
                    const bool lethal = i > 2 && v < DifficultyRatio && combo < MaxComboSpikes &&
                                        (platChained != 1 || DifficultyRatio > 0.5f) && L != 5 && L != 6;
                    if (lethal) {
                        if (HardcoreMode) {
                            const ChunkTemplate* front = FrontSpikeChunkTemplate;
                            const ChunkTemplate* inversion = InversionSpikeChunkTemplate;
                            // The front spike is offered only for the first chunk after a gap.
                            if (front && previous && previous->IsEmpty &&
                                Random::value() < GetAppearanceProbabilityFromLevel(
                                                      front->Settings.AppearanceProbabilityRanges,
                                                      front->Settings.Tutorial) &&
                                (L < 101 || _extraSpikeRandom == 0))
                                candidates_.push_back(front);
                            if (inversion &&
                                Random::value() < GetAppearanceProbabilityFromLevel(
                                                      inversion->Settings.AppearanceProbabilityRanges,
                                                      inversion->Settings.Tutorial) &&
                                (L < 101 || _extraSpikeRandom == 1))
                                candidates_.push_back(inversion);
                        }
                        if (auto c = RandomItem(LethalChunks)) candidates_.push_back(*c);
                        pick = *RandomItem(candidates_);
                    } else {
                        pick = PickSafe(kind);
                    }
                } else {
                    pick = PickSafe(kind);
                    if (BonusLevelWithIce && IceRampChunkTemplate && IceFloorChunkTemplate)
                        pick = Random::value() <= 0.5f ? IceRampChunkTemplate : IceFloorChunkTemplate;
                }
                // This can replace even a lethal pick, and it makes runs of pass-through blocks
                // more likely.
                if (Is(previous, ChunkKind::PassThrough) && Random::value() < 0.5f)
                    pick = PassThroughChunkTemplate;
                // Recorded once pick is final: a ramp in column 7 forces a gap in column 8 of the
                // floor above.
                if (pick == IceRampChunkTemplate) nextForcedGaps.push_back(i + 1);
                if (kind == LevelKind::Regular)
                    combo = pick->Settings.IsDownSpike ? DecreaseComboSpikes(combo) : combo + 1;
                chunk = CreateChunk(*pick, posOffset, f);
                auto* prevPass = dynamic_cast<PassThroughChunk*>(previous);
                auto* newPass = dynamic_cast<PassThroughChunk*>(chunk);
                // Both links are set before either mesh is chosen. In a run of three, the middle
                // block first takes the end shape and changes to the middle shape when the third
                // is linked.
                if (prevPass && newPass) {
                    prevPass->Next = newPass;
                    newPass->Prev = prevPass;
                    newPass->InitMesh();
                    prevPass->InitMesh();
                }
                ++platChained;
                gapChained = 0;
            } else {
                chunk = CreateChunk(*EmptyChunkTemplate, posOffset, f);
                platChained = 0;
                ++gapChained;
            }
            row.emplace_back(chunk);
            chunk->ColumnNumber = i;
            AddObjectToColumn(chunk->gameObject());
            posOffset += Chunk::Size;
            previous = chunk;
        }
        std::swap(forcedGaps, nextForcedGaps);
        _maxXPosition = posOffset;
    }
    Host().SetXBuildLimit(_maxXPosition);
}

// Builds from a table of templates per floor, or from tuto01 when none is given. A null entry
// leaves a hole: for A, null, B the chunks stand at 0 and 2 * Chunk::Size, while the row holds
// only the lead-in chunk, A and B.
ChunkGrid WorldBuilder::GenerateTutoLevel(const std::vector<std::vector<const ChunkTemplate*>>* levelData) {
    FloorHeight = 11.0f;
    if (!levelData) {
        if (tuto01.empty()) BuildTutorialGrid();
        levelData = &tuto01;
    }
    CreateSameLevel = false;
    ChunkGrid grid = StartGrid(int(levelData->size()));
    float posOffset = 0.0f;
    for (size_t f = 0; f < levelData->size(); ++f) {
        posOffset = 0.0f;
        for (const ChunkTemplate* tpl : (*levelData)[f]) {
            if (tpl) grid[f].emplace_back(CreateChunk(*tpl, posOffset, int(f)));
            posOffset += Chunk::Size;
        }
    }
    _maxXPosition = posOffset;
    Host().SetXBuildLimit(_maxXPosition);
    CreateTree(grid);
    _previousLevelChunks = grid;
    AddInteractiveObjects(grid, false);
    PlaceEnding();
    // These chunks aren't sorted into columns as in BuildFloors; the whole grid hangs under the
    // first column.
    if (!Columns.empty())
        if (GameObject* column0 = Columns.front().Get())
            for (auto& row : grid)
                for (auto& c : row)
                    if (Chunk* chunk = c.Get()) chunk->transform().SetParent(&column0->transform(), true);
    return grid;
}

}  // namespace vorlin
