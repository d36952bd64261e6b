/*
 * Writes a built level out as JSON and points the camera at a stretch of it, both also available
 * as console commands. DumpLevelJson collects the grid, the pooled collectibles and the obstacles
 * from the builder and its host, and DumpLevel stores that text in the data folder. ViewLevel
 * works on its own: it takes the camera from the rig and can hand it back. The commands hold a
 * reference to the builder, so they have to be unregistered before it goes away.
 */
#include "game/world/LevelDump.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/debug/CommandRegistry.h"
#include "engine/io/Files.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraRig.h"
#include "game/items/CollectiblePool.h"
#include "game/world/ObstacleTemplate.h"
#include "game/world/WorldBuilder.h"
#include "game/world/WorldHost.h"

namespace vorlin {
namespace {

using json = nlohmann::json;

json Vec(const glm::vec3& v) {
    return json::array({v.x, v.y, v.z});
}

// Compares addresses, so two templates with equal content still count as different.
bool In(const std::vector<const ChunkTemplate*>& list, const ChunkTemplate* t) {
    return std::find(list.begin(), list.end(), t) != list.end();
}

// The first match wins, so the named templates are tested before the lists: one that also sits in
// a list is still reported under its own kind.
const char* KindOf(const WorldBuilder& wb, const Chunk& c) {
    const ChunkTemplate* t = c.Source();
    if (t == wb.StartChunkTemplate) return "start";
    if (t == wb.EmptyChunkTemplate) return "empty";
    if (t == wb.FrontSpikeChunkTemplate) return "frontSpike";
    if (t == wb.InversionSpikeChunkTemplate) return "inversionSpike";
    if (t == wb.UpDownFloorChunkTemplate) return "upDownFloor";
    if (t == wb.IceFloorChunkTemplate) return "iceFloor";
    if (t == wb.IceRampChunkTemplate) return "iceRamp";
    if (t == wb.PassThroughChunkTemplate) return "passThrough";
    if (In(wb.LethalChunks, t) || In(wb.LethalChunksFloor0, t)) return "lethal";
    if (In(wb.Chunks, t) || In(wb.ChunksFloor0, t)) return "safe";
    return "unknown";
}

}  // namespace

std::string DumpLevelJson(WorldBuilder& wb) {
    WorldHost& host = wb.Host();
    json out;
    out["LevelIdx"] = host.LevelIdx();
    out["IsBonusLevel"] = host.IsBonusLevel();
    out["FloorHeight"] = wb.FloorHeight;
    out["NBFloors"] = wb.NBFloors;
    out["NBChunks"] = wb.NBChunks;
    out["DifficultyRatio"] = wb.DifficultyRatio;
    out["PlayerStartingFloor"] = host.PlayerStartingFloor();
    out["CollectibleDensity"] = wb.CollectibleDensity;
    out["CoinDensity"] = wb.CoinDensity;
    out["_maxXPosition"] = wb._maxXPosition;
    out["EndLinePosX"] = wb.EndLinePosX();
    // Null stands for a level built without a fixed seed.
    out["LayoutSeed"] = wb.LayoutSeed ? nlohmann::json(*wb.LayoutSeed) : nlohmann::json(nullptr);

    const ChunkGrid& grid = wb._curChunks;
    // Maps each chunk to its floor and entry index so that links can be written as index pairs. It
    // is filled before any floor is written because links also lead to floors further on.
    std::map<const Chunk*, std::pair<int, int>> where;
    for (size_t f = 0; f < grid.size(); ++f)
        for (size_t e = 0; e < grid[f].size(); ++e)
            if (const Chunk* c = grid[f][e].Get()) where[c] = {int(f), int(e)};

    json floors = json::array();
    for (const auto& row : grid) {
        json entries = json::array();
        for (const Ref<Chunk>& ref : row) {
            const Chunk* c = ref.Get();
            if (!c) {
                // A null keeps the place of a missing chunk; without it later entries would move
                // and the index pairs would point at the wrong ones.
                entries.push_back(nullptr);
                continue;
            }
            const ChunkTemplate* t = c->Source();
            json e;
            // A hand-made chunk has no template, so its object's name is used.
            e["template"] = t ? t->Name() : c->gameObject().name;
            e["kind"] = KindOf(wb, *c);
            e["IsEmpty"] = c->IsEmpty;
            e["StartingChunk"] = c->StartingChunk;
            e["FloorNumber"] = c->FloorNumber;
            e["ColumnNumber"] = c->ColumnNumber;
            e["XEntryPos"] = c->XEntryPos;
            e["position"] = Vec(c->Position());
            e["CanHaveBigAerialPattern"] = c->CanHaveBigAerialPattern;
            e["CanHaveMediumAerialPattern"] = c->CanHaveMediumAerialPattern;
            e["CanHaveFloorPattern"] = c->CanHaveFloorPattern;
            e["CanHaveMovingSpikeBall"] = c->CanHaveMovingSpikeBall;
            e["CanHaveSpikeBall"] = c->CanHaveSpikeBall;
            e["CanHaveBalancingBoulder"] = c->CanHaveBalancingBoulder;
            e["CanHaveBalancingSpikes"] = c->CanHaveBalancingSpikes;
            e["CanHaveArrowPattern"] = c->CanHaveArrowPattern;
            e["CanHaveGiantPattern"] = c->CanHaveGiantPattern;
            e["CanHaveChunkWidePattern"] = c->CanHaveChunkWidePattern;
            e["CanHaveEmptyFill"] = c->CanHaveEmptyFill;
            e["CanHaveRoofFill"] = c->CanHaveRoofFill;
            e["IsElevatingPathEnd"] = c->IsElevatingPathEnd;
            e["HaveFloor"] = c->HaveFloor;
            e["SafeSpot"] = c->SafeSpot;
            e["IsDownSpike"] = c->IsDownSpike;
            e["IsUpSpike"] = c->IsUpSpike;
            json paths = json::array();
            for (const Ref<Chunk>& p : c->NextCoinPaths) {
                auto it = where.find(p.Get());
                // A link to floor 1, entry 4 becomes [1, 4]. Targets that are not in the grid are
                // left out.
                if (it != where.end()) paths.push_back(json::array({it->second.first, it->second.second}));
            }
            e["NextCoinPaths"] = std::move(paths);
            entries.push_back(std::move(e));
        }
        floors.push_back(std::move(entries));
    }
    out["floors"] = std::move(floors);

    json collectibles = json::array();
    if (const CollectiblePool* pool = CollectiblePool::Instance)
        for (size_t col = 0; col < pool->CollectiblePositionsByColumn.size(); ++col) {
            json records = json::array();
            const auto& positions = pool->CollectiblePositionsByColumn[col];
            // Positions and infos are parallel lists: entry i of both describes the same
            // collectible, so they must have equal length in each column.
            const auto& infos = pool->CollectibleInfosByColumn[col];
            for (size_t i = 0; i < positions.size(); ++i)
                records.push_back({{"position", Vec(positions[i])},
                                   {"IsCoin", infos[i].IsCoin},
                                   {"IsBonus", infos[i].IsBonus}});
            collectibles.push_back(std::move(records));
        }
    out["collectibles"] = std::move(collectibles);

    json obstacles = json::array();
    for (const Ref<GameObject>& ref : wb.Obstacles) {
        GameObject* go = ref.Get();
        const PlacedObstacle* o = go ? go->GetComponent<PlacedObstacle>() : nullptr;
        // Skips references that no longer lead to an object, and objects without the placement
        // record.
        if (!o) continue;
        json e{{"kind", ObstacleKindName(o->Kind)}, {"position", Vec(go->transform().Position())}};
        // The direction flags are written for the two ball kinds only; pendulums do not carry them
        // in the output.
        if (o->Kind == ObstacleKind::MovingSpikeBall || o->Kind == ObstacleKind::SpikeBall) {
            e["MovingHorizontaly"] = o->MovingHorizontaly;
            e["MovingVerticaly"] = o->MovingVerticaly;
        }
        obstacles.push_back(std::move(e));
    }
    out["obstacles"] = std::move(obstacles);
    // Counts the columns whose reference still holds an object, which can be fewer than the list's
    // size.
    out["columns"] =
        std::count_if(wb.Columns.begin(), wb.Columns.end(), [](const Ref<GameObject>& c) { return bool(c); });
    // Indents by one space. The library keeps object keys sorted, so dumps of two levels can be
    // compared line by line.
    return out.dump(1);
}

// The file name is resolved first, so a refused name costs no dump. Both failures are logged and
// give false.
bool DumpLevel(WorldBuilder& wb, const std::string& fileName) {
    const std::optional<std::string> path = DataFolder::Resolve(fileName);
    if (!path) {
        Log::Warning("DumpLevel: {}; nothing written", DataFolder::WhyRefused(fileName));
        return false;
    }
    if (!WriteFileAtomically(*path, DumpLevelJson(wb) + "\n")) {
        Log::Warning("DumpLevel: could not write {}", *path);
        return false;
    }
    Log::Info("DumpLevel: level {} written to {}", wb.Host().LevelIdx(), *path);
    return true;
}

// Frames the given columns over the full height of the level. A negative firstColumn turns the
// camera rig back on instead.
void ViewLevel(WorldBuilder& wb, int firstColumn, int columns) {
    Camera* cam = Camera::main();
    if (!cam) {
        Log::Warning("ViewLevel: no camera");
        return;
    }
    CameraRig* rig = CameraRig::Instance();
    if (firstColumn < 0) {
        if (rig) rig->SetEnabled(true);
        return;
    }
    // The rig stays off after this call, until one with a negative firstColumn.
    if (rig) rig->SetEnabled(false);
    const int floors = std::max(1, int(wb._curChunks.size()));
    const float width = Chunk::Size * float(std::max(columns, 1));
    // Three floors of height 10 give 2 * 10 + 8 = 28, the 8 being room beyond the floor lines.
    const float height = wb.FloorHeight * float(floors - 1) + 8.0f;
    const float tanHalf = std::tan(glm::radians(cam->fieldOfView * 0.5f));
    // One distance fits the height, the other the width, and the larger fits both. With a 60
    // degree field of view, height 28, width 40 and a 16:9 aspect they are about 24.2 and 19.5, so
    // the camera backs off 24.2.
    const float distance = std::max(height * 0.5f / tanHalf, width * 0.5f / (tanHalf * cam->aspect()));
    // For firstColumn 2 and 4 columns, x is 20 + 5 + 20 = 45.
    const glm::vec3 centre(Chunk::Size * float(firstColumn) + 5.0f + width * 0.5f,
                           wb.FloorHeight * float(floors - 1) * 0.5f + 1.0f, 0.0f);
    // The unrotated camera sits at negative z, level with the centre, and looks straight at the
    // plane z = 0.
    cam->transform().SetRotation(glm::quat(1, 0, 0, 0));
    cam->transform().SetPosition(centre - glm::vec3(0, 0, distance));
}

// The builder's address is the owner key of both commands, which lets UnregisterWorldCommands drop
// them together.
void RegisterWorldCommands(WorldBuilder& wb) {
    CommandRegistry& r = CommandRegistry::Instance();
    r.Add(&wb, "DumpLevel", [&wb](std::string file) { DumpLevel(wb, file); });
    r.Add(&wb, "ViewLevel", [&wb](int firstColumn, int columns) { ViewLevel(wb, firstColumn, columns); });
}

// Call this before the builder is destroyed, since the command lambdas captured it by reference.
void UnregisterWorldCommands(WorldBuilder& wb) {
    CommandRegistry::Instance().UnregisterAll(&wb);
}

}  // namespace vorlin
