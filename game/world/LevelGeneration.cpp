// Building a whole level: clearing the previous one, the difficulty, the seed, the columns, the
// grid, the rider and the calls into decor, environment, tutorial and banner.
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "game/items/CollectiblePool.h"
#include "game/services/AdsManager.h"
#include "game/world/ObstacleTemplate.h"
#include "game/world/SpecialChunks.h"
#include "game/world/WorldBuilder.h"
#include "game/world/WorldHooks.h"
#include "game/world/WorldHost.h"

namespace vorlin {
namespace {
// The clamp keeps t within 0..1, so a difficulty past the last level returns b and doesn't
// overshoot it.
float Lerp(float a, float b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}
}  // namespace

// Sets DifficultyRatio, NBFloors and NBChunks. With a MaxDifficultyLevel of 100, level 26 gives a
// ratio of 0.25 and a square root of 0.5, so the floor count is already halfway from minimum to
// maximum. The counts stop at their maxima, but the ratio itself may go above 1.
void WorldBuilder::SetDifficultyForLevel(int level) {
    DifficultyRatio = MaxDifficultyLevel > 0 ? float(level - 1) / float(MaxDifficultyLevel) : 1.0f;
    // The ratio is negative on the tutorial level; its floor count is taken at the easy end.
    const float floorsT = std::sqrt(std::max(DifficultyRatio, 0.0f));
    NBFloors = int(std::ceil(Lerp(float(MinFloorNB), float(MaxFloorNB), floorsT)));
    NBChunks = int(std::floor(Lerp(float(MinChunkNB), float(MaxChunkNB),
                                   std::pow(std::clamp(DifficultyRatio, 0.0f, 1.0f), DifficultyPower))));
    Log::Info("Difficulty : {}", DifficultyRatio);
}

// BuildFloors dereferences random picks from these lists without testing them, so an empty list
// has to stop the build here. The special chunk templates are optional and not checked.
bool WorldBuilder::HasContent() const {
    return EmptyChunkTemplate && StartChunkTemplate && !Chunks.empty() && !ChunksFloor0.empty() &&
           !LethalChunks.empty() && !LethalChunksFloor0.empty();
}

void WorldBuilder::GenerateNextLevel(int level) {
    if (!HasContent()) {
        Log::Error("Level {} not built: the world has no chunk templates", level);
        return;
    }
    WorldHost& host = Host();
    CreateSameLevel = CreateSameLevel || host.CreateSameLevelRequested();
    const bool tuto = host.IsTutoLevel();
    const bool bonus = !tuto && host.IsBonusLevel();
    // The tutorial and bonus generators always build afresh, so only a regular level keeps its world.
    const bool keepWorld = CreateSameLevel && !tuto && !bonus;

    host.ResetLevelState(CreateSameLevel);
    host.SetNewGpeTuto(nullptr);

    if (CollectiblePool* pool = CollectiblePool::Instance) pool->SetCollectiblesActive(false);
    hooks.HideBoostAndMagnetVisuals(false);

    // ValueTesting skips this step and leaves the ratio and both counts as they are.
    if (!ValueTesting) SetDifficultyForLevel(level);
    if (!keepWorld) CleanWorld();

    // A kept world reuses its old blocks, so those that turned solid must become passable again.
    for (const auto& row : _previousLevelChunks)
        for (const Ref<Chunk>& c : row)
            if (auto* pass = dynamic_cast<PassThroughChunk*>(c.Get())) pass->Desactivate();

    if (Transform* cleanRoot = host.CleanRoot()) {
        // The child list is copied first so that destroying objects can't disturb the loop.
        std::vector<Transform*> children = cleanRoot->Children();
        for (Transform* child : children) scene().Destroy(&child->gameObject());
    }
    host.ClearRamps();

    hooks.CameraToLevelStart(!host.UseStartCamera() || (tuto && hooks.LastTutoEncountered() >= 0));

    // The seed depends on the level alone: level 2 gives 27368. Newly built regular levels from
    // 100 on are seeded again in RandomizeObstacles.
    Random::InitState(uint32_t(level * 13456 + 456));

    if (keepWorld) {
        for (const Ref<GameObject>& column : Columns)
            if (GameObject* c = column.Get())
                for (Transform* child : c->transform().Children())
                    if (child->gameObject().GetComponent<PlacedObstacle>())
                        hooks.RestartObstacle(child->gameObject());
    } else {
        Obstacles.clear();
        // BuildFloors numbers its chunks from 0 to the length inclusive: a length of 20 uses
        // columns 0 to 20, and 22 is passed here.
        CreateColumns((bonus ? BonusLevelLength : NBChunks) + 2);
    }
    EnableColumns(true, 0);

    if (CollectiblePool* pool = CollectiblePool::Instance) pool->ResetBeforeCreatingLevel();

    if (tuto)
        _curChunks = GenerateTutoLevel();
    else if (bonus)
        _curChunks = GenerateBonusLevel();
    else
        _curChunks = GenerateLevel(NBChunks);
    CreateSameLevel = false;

    host.HideCollectiblesInLevel();
    hooks.CreateDecor();

    host.ClearPlayer();
    // Has to follow the generators, because they set FloorHeight.
    host.GeneratePlayer(glm::vec3(0.0f, FloorHeight * float(host.PlayerStartingFloor()), 0.0f));

    const int worldSize = host.MiniWorldSize();
    // Integer division: level 23 with a world size of 10 gives 2. A size below 1 gives 0 instead
    // of dividing by zero.
    hooks.SetEnvironment(worldSize >= 1 ? level / worldSize : 0, bonus);
    hooks.ResetTutorial(level == 0);
    if (const GpeTutorial* gpe = host.NewGpeTuto()) hooks.PrepareTutoVideo(*gpe);
    if (AdsManager* ads = AdsManager::Instance) ads->RefreshBannerDisplay();
}

}  // namespace vorlin
