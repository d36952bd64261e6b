// What goes on the chunks of a built grid: the lines of pick-ups between chunks, the patterns on
// and above them, and the obstacles.
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/ListUtils.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "game/items/CollectiblePattern.h"
#include "game/items/CollectiblePool.h"
#include "game/world/ObstacleTemplate.h"
#include "game/world/WorldBuilder.h"
#include "game/world/WorldHooks.h"
#include "game/world/WorldHost.h"

namespace vorlin {
namespace {
// t is clamped, so the result stays between a and b even for a t outside 0..1.
float Lerp(float a, float b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}
}  // namespace

// Decides what each chunk may carry by setting flags and links; objects are placed later, by
// AddInteractiveObjects or AddCoins. The walk runs from the lowest floor up and from left to
// right, and both directions matter: a chunk marks path ends on the floor above before that floor
// is visited, and a downward path edits links of the floor below, which is already finished.
void WorldBuilder::CreateTree(const ChunkGrid& grid) {
    WorldHost& host = Host();
    const bool tuto = host.IsTutoLevel();
    const bool bonus = host.IsBonusLevel();
    const int L = host.LevelIdx();
    const int F = int(grid.size());
    auto at = [&grid](int f, int k) { return SafeGetChunk(grid, f, k); };
    auto probability = [this](const ObstacleTemplate* t) {
        return t ? GetAppearanceProbabilityFromLevel(t->AppearanceProbabilityRanges, t->Tutorial) : 0.0f;
    };

    for (int f = 0; f < F; ++f) {
        const int n = int(grid[size_t(f)].size());
        // Starting at k = f skips the entries left of the diagonal: floor 3 begins at column 3.
        // The last chunk of a row has no next one and is skipped too.
        for (int k = f; k < n; ++k) {
            Chunk* item = at(f, k);
            Chunk* next = at(f, k + 1);
            Chunk* prev = at(f, k - 1);
            if (!item || !next) continue;
            Chunk* aboveNext = at(f + 1, k + 1);
            Chunk* aboveNextNext = at(f + 1, k + 2);
            Chunk* below = at(f - 1, k);
            Chunk* above = at(f + 1, k);
            const bool easy = k <= EasyStartZoneEndIndex && f <= EasyStartZoneEndFloor;
            // The list is a member buffer shared by all chunks of the walk, so it must be emptied
            // for each one.
            std::vector<Chunk*>& candidates = treeCandidates_;
            candidates.clear();

            // Fill mode sets one of two fill flags and skips all the rest. A missing chunk above
            // counts as a roof, as does a solid one.
            if (bonus && FillWithCoins) {
                if (above && above->IsEmpty)
                    item->CanHaveEmptyFill = true;
                else
                    item->CanHaveRoofFill = true;
                continue;
            }

            if (!tuto) {
                if (!item->StartingChunk) {
                    if (f == 0) {
                        if (Random::value() < 0.12f) item->CanHaveFloorPattern = true;
                    } else if (!item->IsUpSpike) {
                        // The terms are separate draws: a solid path end outside a bonus level
                        // gets a floor pattern with chance 1 - 0.2 * 0.82 = 0.836.
                        // Short-circuiting decides how many draws are used, so reordering the
                        // terms shifts the random sequence for everything after them.
                        if ((item->IsElevatingPathEnd && Random::value() < 0.8f) ||
                            (!item->IsEmpty && Random::value() < 0.18f) || (Random::value() < 0.5f && bonus))
                            item->CanHaveFloorPattern = true;
                    }
                    // A floor pattern and a line to the next chunk would share the same strip of
                    // floor, so the line is offered only without the pattern. In the easy zone it
                    // is offered without a draw.
                    if (!item->CanHaveFloorPattern && !next->IsElevatingPathEnd)
                        if (easy || Random::value() < 0.5f) candidates.push_back(next);
                }
                // Upward path: a line to the floor above, or an arrow pointing at it.
                if (aboveNext && aboveNext->IsEmpty && aboveNextNext && !aboveNextNext->IsEmpty &&
                    !item->StartingChunk && (!item->IsEmpty || Random::value() < 0.3f)) {
                    // Either a line or an arrow shows the way up, with even odds. The line leads
                    // from (f, k) to (f + 1, k + 2), passing through the gap at (f + 1, k + 1).
                    if (Random::value() < 0.5f)
                        item->NextCoinPaths.Add(aboveNextNext);
                    else
                        next->CanHaveArrowPattern = true;
                    // Marked in both cases. When the walk reaches that floor, the mark raises the
                    // landing chunk's floor pattern chance and stops its left neighbour from
                    // offering a flat line into it.
                    aboveNextNext->IsElevatingPathEnd = true;
                }
                // Downward path: through this gap to the floor below.
                if (below && item->IsEmpty && Random::value() < 0.3f && prev && !prev->IsEmpty) {
                    Chunk* x = at(f - 1, k + 2);
                    if (x && !item->StartingChunk && !x->IsEmpty) {
                        // The chunk at (f - 1, k - 1) may have an upward line through this same
                        // gap, ending at next. It is dropped half of the time, so the two lines
                        // may also cross.
                        if (Random::value() < 0.5f)
                            if (Chunk* c = at(f - 1, k - 1)) c->NextCoinPaths.Remove(next);
                        // The downward line ends at (f - 1, k + 2) and so passes over (f - 1, k +
                        // 1). That chunk loses its aerial patterns and its own upward line, whose
                        // target is (f, k + 3).
                        if (Chunk* c = at(f - 1, k + 1)) {
                            c->CanHaveBigAerialPattern = false;
                            c->CanHaveMediumAerialPattern = false;
                            c->NextCoinPaths.Remove(at(f, k + 3));
                        }
                        // The upward line of the chunk below would end at (f, k + 2) and cross the
                        // new one.
                        below->NextCoinPaths.Remove(at(f, k + 2));
                        candidates.push_back(x);
                    }
                }
            } else if (f != 0 && !(f == 2 && k < 10)) {
                if (aboveNext && aboveNext->IsEmpty) {
                    if (aboveNextNext && !item->StartingChunk) candidates.push_back(aboveNextNext);
                } else if (!item->StartingChunk) {
                    candidates.push_back(next);
                }
            }

            if (bonus) {
                if (item->IsEmpty && UseChunkWidePatterns) item->CanHaveChunkWidePattern = true;
                // Looking at prev keeps giant patterns from overlapping. For gaps at columns 5 to
                // 8, the chunks 5 and 7 get one, since 6 and 8 each follow a chunk that has it.
                if (item->IsEmpty && next->IsEmpty && !(prev && prev->CanHaveGiantPattern) &&
                    !UseChunkWidePatterns)
                    item->CanHaveGiantPattern = true;
            }

            if (item->IsEmpty) {
                const float share = float(f) / float(F);
                // Aerial patterns grow likelier with height and rarer near the end of the row. For
                // f = 4, F = 5 and n = 20 the chance is 0.4 up to column 17 and 0.1 after it. On
                // low floors p is negative, so that draw fails and only the bonus draw can
                // succeed.
                const float p = float(k) < float(n) - 0.7f * float(f) ? share - 0.4f : share - 0.7f;
                const bool aerial = !(UseChunkWidePatterns && bonus);
                auto draw = [&] { return Random::value() < p || (Random::value() < 0.5f && bonus); };
                if (!aboveNext && aerial) item->CanHaveBigAerialPattern = draw();
                // The path-end mark on aboveNext was set by the chunk one column to the left,
                // earlier in this same row.
                if ((!aboveNext || !aboveNext->IsElevatingPathEnd) && aerial)
                    item->CanHaveMediumAerialPattern = draw();
            }

            // The first four columns stay free of obstacles. From level index 101 on,
            // _extraSpikeRandom and _pendulumObstacleRandom narrow the choice further: a value of
            // 2 admits the moving ball and 3 the still one.
            if (HardcoreMode && k > 3) {
                if (item->IsEmpty) {
                    if (Random::value() < probability(MovingSpikeBallTemplate) &&
                        (L < 101 || _extraSpikeRandom == 2))
                        item->CanHaveMovingSpikeBall = true;
                    if (Random::value() < probability(SpikeBallTemplate) &&
                        (L < 101 || _extraSpikeRandom == 3))
                        item->CanHaveSpikeBall = true;
                }
                // A pendulum needs a solid chunk overhead and a left neighbour without one, so two
                // never hang side by side. The chunk's own flags are not looked at, so both kinds
                // can be set here; ChooseInteractiveObject later keeps one.
                auto pendulumRoom = [&] {
                    return above && above->HaveFloor && !above->IsEmpty && prev &&
                           !prev->CanHaveBalancingBoulder && !prev->CanHaveBalancingSpikes;
                };
                if (pendulumRoom() && Random::value() < probability(BalancingBoulderTemplate) &&
                    (L <= 100 || _pendulumObstacleRandom == 0))
                    item->CanHaveBalancingBoulder = true;
                if (pendulumRoom() && Random::value() < probability(BalancingSpikesTemplate) &&
                    (L <= 100 || _pendulumObstacleRandom == 1))
                    item->CanHaveBalancingSpikes = true;
            }

            // Tutorial and easy-zone chunks take every candidate, so their route is fully marked.
            // Elsewhere at most one is taken, with a chance that moves from MinCollectibleProba on
            // the ground floor towards MaxCollectibleProba as f nears NBFloors.
            if (tuto || easy) {
                for (Chunk* c : candidates) item->NextCoinPaths.Add(c);
            } else if (Random::value() <
                           Lerp(MinCollectibleProba, MaxCollectibleProba, float(f) / float(NBFloors)) &&
                       !candidates.empty()) {
                item->NextCoinPaths.Add(*RandomItem(candidates));
            }
        }
    }
}

// Gives null for an empty list, which AddPattern accepts, so a pattern kind without entries just
// leaves its spot bare.
const CollectiblePattern* WorldBuilder::PickPattern(const std::vector<const CollectiblePattern*>& list) {
    if (list.empty()) return nullptr;
    return list[size_t(Random::Range(0, int(list.size())))];
}

void WorldBuilder::AddPattern(const CollectiblePattern* pattern, const glm::vec3& position) {
    if (pattern) pattern->AddCollectiblesToPool(position);
}

GameObject* WorldBuilder::PlaceObstacle(const ObstacleTemplate& tpl, const glm::vec3& position) {
    GameObject* go = scene().Instantiate(tpl, position, glm::quat(1, 0, 0, 0), Host().CleanRoot());
    PlacedObstacle* placed = go->GetComponent<PlacedObstacle>();
    // The template's builder may already have added the component, so one is added only if it is
    // absent. Callers rely on it being there and use it without a null check.
    if (!placed) placed = go->AddComponent<PlacedObstacle>();
    placed->Kind = tpl.Kind;
    Obstacles.emplace_back(go);
    return go;
}

// Turns the flags and links of CreateTree into collectibles and obstacles. With sameLevel set, the
// collectibles are still placed but the obstacles are skipped.
void WorldBuilder::AddInteractiveObjects(const ChunkGrid& grid, bool sameLevel) {
    for (const auto& row : grid) {
        for (const Ref<Chunk>& ref : row) {
            Chunk* chunk = ref.Get();
            if (!chunk) continue;
            const glm::vec3 p = chunk->Position();
            // Both ends get the same offset, so a line keeps the direction from chunk to chunk. It
            // starts 6 units left of the centre, one unit outside the 10-unit block.
            for (const Ref<Chunk>& t : chunk->NextCoinPaths)
                if (Chunk* target = t.Get())
                    CreateCollectibles(p + glm::vec3(-6, 2, 0), target->Position() + glm::vec3(-6, 2, 0));
            if (chunk->CanHaveFloorPattern)
                AddPattern(PickPattern(FloorPatterns), p + glm::vec3(-2.5f, 2, 0));
            // Has to come before the aerial and obstacle flags are read, as it leaves at most one
            // of them set. Floor and arrow patterns are not part of that choice.
            ChooseInteractiveObject(*chunk);
            if (chunk->CanHaveBigAerialPattern)
                AddPattern(PickPattern(BigAerialPatterns), p + glm::vec3(0, 7, 0));
            if (chunk->CanHaveMediumAerialPattern)
                AddPattern(PickPattern(MediumAerialPatterns), p + glm::vec3(0, 7, 0));
            if (chunk->CanHaveArrowPattern) AddPattern(ArrowPattern, p + glm::vec3(-4, 11, 0));
            if (sameLevel) continue;
            if (chunk->CanHaveMovingSpikeBall && MovingSpikeBallTemplate) {
                GameObject* ball = PlaceObstacle(*MovingSpikeBallTemplate, p + glm::vec3(0, 5, 0));
                auto* placed = ball->GetComponent<PlacedObstacle>();
                placed->MovingHorizontaly = Random::value() > 0.5f;
                placed->MovingVerticaly = !placed->MovingHorizontaly;
                AddObjectToColumn(*ball);
            }
            if (chunk->CanHaveSpikeBall && SpikeBallTemplate)
                AddObjectToColumn(*PlaceObstacle(*SpikeBallTemplate, p + glm::vec3(0, 5, 0)));
            if (chunk->CanHaveBalancingBoulder && BalancingBoulderTemplate)
                AddObjectToColumn(*PlaceObstacle(*BalancingBoulderTemplate, p + glm::vec3(0, 13, 0)));
            if (chunk->CanHaveBalancingSpikes && BalancingSpikesTemplate)
                AddObjectToColumn(*PlaceObstacle(*BalancingSpikesTemplate, p + glm::vec3(0, 13, 0)));
        }
    }
    // Runs after the loop so that the collectibles just placed are recoloured as well.
    if (CollectiblePool* pool = CollectiblePool::Instance)
        pool->RecolourAll([this](GameObject& go, float t) { hooks.RecolourCollectible(go, t); });
}

// The coin counterpart of AddInteractiveObjects, reading the same links and flags but using the
// coin patterns and placing no obstacles. In fill mode only the two fill flags count.
void WorldBuilder::AddCoins(const ChunkGrid& grid) {
    for (const auto& row : grid) {
        for (const Ref<Chunk>& ref : row) {
            Chunk* chunk = ref.Get();
            if (!chunk) continue;
            const glm::vec3 p = chunk->Position();
            if (FillWithCoins) {
                if (chunk->CanHaveEmptyFill) AddPattern(EmptyChunkFill, p);
                if (chunk->CanHaveRoofFill) AddPattern(RoofChunkFill, p);
                continue;
            }
            for (const Ref<Chunk>& t : chunk->NextCoinPaths)
                if (Chunk* target = t.Get())
                    CreateCoins(p + glm::vec3(-6, 2, 0), target->Position() + glm::vec3(-6, 2, 0));
            if (chunk->CanHaveFloorPattern)
                AddPattern(PickPattern(FloorCoinPatterns), p + glm::vec3(-2.5f, 2, 0));
            ChooseInteractiveObject(*chunk);
            if (chunk->CanHaveChunkWidePattern) AddPattern(ChunkWide, p + glm::vec3(0, 9, 0));
            if (chunk->CanHaveBigAerialPattern)
                AddPattern(PickPattern(BigAerialCoinPatterns), p + glm::vec3(0, 9, 0));
            if (chunk->CanHaveMediumAerialPattern)
                AddPattern(PickPattern(MediumAerialCoinPatterns), p + glm::vec3(0, 9, 0));
            if (chunk->CanHaveGiantPattern) AddPattern(GiantPattern, p + glm::vec3(-2.5f, 9, 0));
        }
    }
}

void WorldBuilder::CreateCollectibles(const glm::vec3& from, const glm::vec3& to) {
    CollectiblePool* pool = CollectiblePool::Instance;
    if (!pool || !CollectibleTemplate) return;
    const glm::vec3 d = to - from;
    // A length of 10 at density 0.5 gives n = 5 and pick-ups at distances 2, 4, 6 and 8. Both ends
    // are left out, so lines that meet at a chunk do not stack two pick-ups there. Below n = 2
    // there is no inner point and nothing is placed.
    const int n = int(std::floor(glm::length(d) * CollectibleDensity));
    if (n < 2) return;
    const bool rising = from.y < to.y;
    for (int k = 1; k < n; ++k) {
        glm::vec3 pos = from + d * (float(k) / float(n));
        pos.z = 0.0f;
        // The last pick-up of a rising line is the bonus one, if such a template is set.
        const PickupTemplate* tpl = (rising && k == n - 1 && BonusCollectibleTemplate)
                                        ? BonusCollectibleTemplate
                                        : CollectibleTemplate;
        pool->CreateCollectible(*tpl, pos);
    }
}

void WorldBuilder::CreateCoins(const glm::vec3& from, const glm::vec3& to) {
    CollectiblePool* pool = CollectiblePool::Instance;
    if (!pool || !CoinTemplate) return;
    const glm::vec3 d = to - from;
    const int n = int(std::floor(glm::length(d) * CoinDensity));
    if (n < 2) return;
    auto q = [&](int k) { return from + d * (float(k) / float(n)); };
    for (int k = 1; k < n; ++k) {
        const glm::vec3 here = q(k);
        pool->CreateCollectible(*CoinTemplate, here);
        // On a sloping line a second coin goes above each coin, as high as the step to the next. A
        // climb of 10 with n = 5 gives dy = 2; a flat line stays a single row.
        const float dy = std::fabs(here.y - q(k + 1).y);
        if (dy > 0.1f) pool->CreateCollectible(*CoinTemplate, glm::vec3(here.x, here.y + dy, here.z));
    }
}

// Keeps one of the set flags at random and clears the others. With the medium aerial, spike ball
// and giant flags set, count is 3 and keep = 1 leaves the spike ball. A later call on the same
// chunk finds one flag and leaves it set.
void WorldBuilder::ChooseInteractiveObject(Chunk& chunk) {
    std::array<bool*, 8> flags{&chunk.CanHaveBigAerialPattern, &chunk.CanHaveMediumAerialPattern,
                               &chunk.CanHaveMovingSpikeBall,  &chunk.CanHaveSpikeBall,
                               &chunk.CanHaveBalancingBoulder, &chunk.CanHaveBalancingSpikes,
                               &chunk.CanHaveGiantPattern,     &chunk.CanHaveChunkWidePattern};
    int count = 0;
    for (bool* f : flags) count += *f ? 1 : 0;
    if (count == 0) return;
    const int keep = Random::Range(0, count);
    int seen = 0;
    for (bool* f : flags) {
        if (!*f) continue;
        *f = seen == keep;
        ++seen;
    }
}

}  // namespace vorlin
