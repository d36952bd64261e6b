#pragma once
// One 10-unit block of a level: a platform, a gap, a lethal block or one of the special kinds.
#include <glm/glm.hpp>

#include <limits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/world/ChunkTemplate.h"

namespace vorlin {

class Chunk;
struct WorldHooks;

// Chunks a line of collectibles runs to; no duplicates, kept in insertion order.
class ChunkSet {
public:
    bool Add(Chunk* c);
    bool Remove(const Chunk* c);
    bool Contains(const Chunk* c) const;
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    void clear() { items_.clear(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<Ref<Chunk>> items_;
};

class Chunk : public Component {
public:
    static constexpr float Size = 10.0f;
    static float GetSize(int /*axis*/) { return Size; }

    float XEntryPos = std::numeric_limits<float>::max();
    int FloorNumber = 0;
    int ColumnNumber = 0;
    bool IsEmpty = false;
    bool StartingChunk = false;
    ChunkSet NextCoinPaths;
    bool IsDownSpike = false;
    bool CanHaveBigAerialPattern = false;
    bool CanHaveMediumAerialPattern = false;
    bool CanHaveFloorPattern = false;
    bool CanHaveMovingSpikeBall = false;
    bool CanHaveSpikeBall = false;
    bool CanHaveBalancingBoulder = false;
    bool CanHaveBalancingSpikes = false;
    bool IsElevatingPathEnd = false;
    bool IsDescendingPathEnd = false;
    bool IsUpSpike = false;
    bool HaveFloor = true;
    bool SafeSpot = true;
    bool CanHaveArrowPattern = false;
    bool CanHaveGiantPattern = false;
    bool CanHaveChunkWidePattern = false;
    bool CanHaveEmptyFill = false;
    bool CanHaveRoofFill = false;
    const ::vorlin::AppearanceProbabilityRanges* AppearanceProbabilityRanges = nullptr;
    // The seams of the builder that made this chunk (it outlives its chunks); null for a
    // hand-made chunk, which gets the neutral ones.
    const WorldHooks* World = nullptr;
    const WorldHooks& Hooks() const;

    void IsSafe() {}

    // The template this chunk was built from, or null for a hand-made chunk.
    const ChunkTemplate* Source() const;
    ChunkKind Kind() const;
    // Centre of the chunk at floor level.
    glm::vec3 Position() const;

    // Copies the template's settings into the record (called by template builders).
    void ApplySettings(const ChunkSettings& s);

private:
    friend Chunk* AddChunkComponent(GameObject& root, const ChunkTemplate& tpl);
    const ChunkTemplate* source_ = nullptr;
};

// Adds the chunk component of the template's kind to root and applies its settings.
Chunk* AddChunkComponent(GameObject& root, const ChunkTemplate& tpl);

}  // namespace vorlin
