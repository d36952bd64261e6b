/*
 * Creates chunks and columns, clears the world between levels, places the finish and measures the
 * rider's progress. The constructor fills three hooks, and CreateChunk gives each chunk a pointer
 * to that same hooks member, so the builder has to outlive its chunks' use of it. The finish and
 * the progress ratio both depend on _maxXPosition, which must be set before PlaceEnding runs. The
 * standalone host at the end stands in for the controller by recording values.
 */
#include "game/world/WorldBuilder.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/items/CollectiblePool.h"
#include "game/world/AppearanceProbability.h"
#include "game/world/GameControllerWorldHost.h"
#include "game/world/IceSegment.h"
#include "game/world/LevelDump.h"
#include "game/world/SpecialChunks.h"
#include "game/world/WorldHooks.h"
#include "game/world/WorldHost.h"
#include "game/world/WorldUtils.h"

namespace vorlin {

WorldBuilder::WorldBuilder() {
    hooks.IsVisibleOnScreen = IsFirstMeshVisible;
    hooks.IsPlayerRider = IsPlayerRiderCollider;
    hooks.CreateIceSegment = CreateBuiltInIceSegment;
}
WorldBuilder::~WorldBuilder() = default;

void WorldBuilder::Awake() {
    Instance = this;
    // A host given through SetHost before this point is kept, and so is a tuto01 grid that is
    // already filled.
    if (!host_) host_ = MakeGameControllerWorldHost();
    if (tuto01.empty()) BuildTutorialGrid();
    RegisterWorldCommands(*this);
}

void WorldBuilder::OnDestroy() {
    UnregisterWorldCommands(*this);
    // Another builder may have become Instance since, and its registration must survive this one's
    // destruction.
    if (Instance == this) Instance = nullptr;
}

WorldHost& WorldBuilder::Host() {
    if (!host_) host_ = MakeGameControllerWorldHost();
    return *host_;
}

void WorldBuilder::SetHost(std::unique_ptr<WorldHost> host) {
    host_ = std::move(host);
}

void WorldBuilder::BuildTutorialGrid() {
    tuto01.clear();
    // Without all three kinds of template the grid stays empty, rather than holding null entries.
    if (Chunks.empty() || LethalChunks.empty() || !EmptyChunkTemplate) return;
    const ChunkTemplate* C = Chunks.front();
    const ChunkTemplate* L = LethalChunks.front();
    const ChunkTemplate* E = EmptyChunkTemplate;
    tuto01 = {
        {L, L, L, L, L, L, L, L, L},
        {C, C, L, C, C, C, L, L, L},
        {C, C, C, C, C, E, E, C, C},
    };
}

Chunk* WorldBuilder::CreateChunk(const ChunkTemplate& tpl, float posOffset, int floor) {
    // posOffset is the chunk's left edge while the object sits at its centre: offset 20 on floor 1
    // gives x 25 and y 15 with the default floor height. XEntryPos keeps the 20.
    const glm::vec3 position(posOffset + Chunk::Size * 0.5f, FloorHeight * float(floor), 0.0f);
    GameObject* go = scene().Instantiate(tpl, position, glm::quat(1, 0, 0, 0), &transform());
    Chunk* chunk = go->GetComponent<Chunk>();
    if (!chunk) chunk = AddChunkComponent(*go, tpl);
    chunk->World = &hooks;
    // Compared by address, so a different template with the same content does not count as empty.
    chunk->IsEmpty = &tpl == EmptyChunkTemplate;
    chunk->FloorNumber = floor;
    chunk->XEntryPos = posOffset;
    return chunk;
}

Chunk* WorldBuilder::SafeGetChunk(const ChunkGrid& chunks, int floor, int id) {
    if (floor < 0 || size_t(floor) >= chunks.size()) return nullptr;
    const auto& row = chunks[size_t(floor)];
    if (id < 0 || size_t(id) >= row.size()) return nullptr;
    return row[size_t(id)].Get();
}

int WorldBuilder::GetColumnNb(float posX) {
    // Floor rather than a plain cast, which rounds toward zero: x = -3 gives column -1, not 0.
    return int(std::floor(posX / Chunk::Size));
}

int WorldBuilder::AddObjectToColumn(GameObject& obj) {
    // A result of 0 can mean column 0 or that the object was left under its current parent.
    if (!Host().GenerationByColumn() || Host().IsTutoLevel()) return 0;
    const int c = std::abs(GetColumnNb(obj.transform().Position().x));
    if (size_t(c) >= Columns.size()) return 0;
    GameObject* column = Columns[size_t(c)].Get();
    if (!column) return 0;
    obj.transform().SetParent(&column->transform(), true);
    return c;
}

void WorldBuilder::EnableColumns(bool on, int startId) {
    // The clamp comes before the cast, since -1 as size_t would be huge and skip every column.
    for (size_t i = size_t(std::max(startId, 0)); i < Columns.size(); ++i)
        if (GameObject* c = Columns[i].Get()) c->SetActive(on);
}

void WorldBuilder::CreateColumns(int count) {
    // This drops only the references; the old column objects are children of the builder and go
    // with CleanWorld.
    Columns.clear();
    Columns.reserve(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        Columns.emplace_back(scene().CreateGameObject("Column " + std::to_string(i), &transform()));
}

void WorldBuilder::CleanWorld() {
    if (GameObject* ending = Ending.Get()) hooks.ClearEndingPanels(*ending);
    // Pooled objects must leave the hierarchy before the loop below, or they would be destroyed
    // along with their parents.
    if (CollectiblePool* pool = CollectiblePool::Instance) pool->ReclaimObjectsUnder(transform());
    // Copy: destruction is deferred, but keep the walk independent of the child list.
    std::vector<Transform*> children = transform().Children();
    for (Transform* child : children) scene().Destroy(&child->gameObject());
    Ending.Reset();
    Obstacles.clear();
}

Chunk* WorldBuilder::StartChunk() const {
    // A const method cannot create the host through Host(), so floor 1 is used while there is
    // none. The result is null when the grid has no such chunk.
    return SafeGetChunk(_curChunks, host_ ? host_->PlayerStartingFloor() : 1, 0);
}

float WorldBuilder::GetCharacterLevelProgressionRatio(const Transform& rider) const {
    if (_maxXPosition == 0.0f) return 0.0f;
    // Not clamped: with a length of 300, x = 75 gives 0.25 and the finish at 305 gives slightly
    // more than 1.
    return rider.Position().x / _maxXPosition;
}

float WorldUtils::GetLevelProgressionRatio(const Transform& rider) {
    return WorldBuilder::Instance ? WorldBuilder::Instance->GetCharacterLevelProgressionRatio(rider) : 0.0f;
}

float WorldBuilder::GetAppearanceProbabilityFromLevel(const AppearanceProbabilityRanges* gpeRanges,
                                                      const GpeTutorial* tuto) {
    WorldHost& host = Host();
    const AppearanceLookup r = LookUpAppearance(gpeRanges, host.LevelIdx(), host.MiniWorldSize());
    // Asking for a probability also has a side effect: on an element's first level its tutorial is
    // handed to the host.
    if (r.FirstLevelOfElement && tuto) host.SetNewGpeTuto(tuto);
    return r.Probability;
}

void WorldBuilder::PlaceEnding() {
    if (!EndingTemplate) return;
    const glm::vec3 builder = transform().Position();
    GameObject* ending = scene().Instantiate(*EndingTemplate, builder, glm::quat(1, 0, 0, 0), &transform());
    // The offset must match EndLinePosX, which reports the same x.
    ending->transform().SetPosition(glm::vec3(_maxXPosition + 5.0f, builder.y, builder.z));
    Ending = ending;
}

// ---------------------------------------------------------------- standalone host

Transform* StandaloneWorldHost::CleanRoot() {
    if (!cleanRoot) {
        if (!WorldBuilder::Instance) return nullptr;
        // Created without the builder as parent, so CleanWorld, which destroys the builder's
        // children, leaves it alone.
        cleanRoot = WorldBuilder::Instance->scene().CreateGameObject("CleanRoot");
    }
    return &cleanRoot->transform();
}

void StandaloneWorldHost::ClearPlayer() {}

void StandaloneWorldHost::GeneratePlayer(const glm::vec3& position) {
    lastPlayerPosition = position;
    ++playersGenerated;
}

}  // namespace vorlin
