#pragma once
// Turns a level index into a level: a tower of floors cut into 10-unit chunks, the lines and
// patterns of pick-ups, the obstacles, the column objects and the finish object.
#include <glm/glm.hpp>

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/world/Chunk.h"
#include "game/world/WorldHooks.h"

namespace vorlin {

class CollectiblePattern;
class ObstacleTemplate;
class PickupTemplate;
class Template;
class Transform;
class WorldHost;
struct GpeTutorial;

using ChunkGrid = std::vector<std::vector<Ref<Chunk>>>;

struct FloorInfo {
    explicit FloorInfo(int /*floor*/) {}
    int32_t GapMin = 2;
    int32_t GapMax = 3;
    int32_t PlatMin = 2;
    int32_t PlatMax = 5;
};

class WorldBuilder : public Component {
public:
    static inline WorldBuilder* Instance = nullptr;
    static constexpr int TutoFloors = 3;
    static constexpr int TutoColumns = 9;

    WorldBuilder();
    ~WorldBuilder() override;
    // What level generation and the chunks call in other subsystems; the game scene's wiring
    // fills it, and every chunk the builder creates is handed it.
    WorldHooks hooks;
    void Awake() override;
    void OnDestroy() override;

    // ---- the controller's side: whole generation and difficulty
    void GenerateNextLevel(int level);
    void SetDifficultyForLevel(int level);
    // Whether the templates a level is built from are set.
    bool HasContent() const;

    // ---- generators; each returns the new grid
    ChunkGrid GenerateLevel(int length);
    ChunkGrid GenerateBonusLevel();
    ChunkGrid GenerateTutoLevel(const std::vector<std::vector<const ChunkTemplate*>>* levelData = nullptr);
    void RandomizeObstacles(int level);

    Chunk* CreateChunk(const ChunkTemplate& tpl, float posOffset, int floor);
    static Chunk* SafeGetChunk(const ChunkGrid& chunks, int floor, int id);
    static int GetColumnNb(float posX);
    int AddObjectToColumn(GameObject& obj);
    void EnableColumns(bool on, int startId);
    void CleanWorld();

    Chunk* StartChunk() const;
    float EndLinePosX() const { return _maxXPosition + 5.0f; }
    float GetCharacterLevelProgressionRatio(const Transform& rider) const;
    float GetAppearanceProbabilityFromLevel(const AppearanceProbabilityRanges* gpeRanges,
                                            const GpeTutorial* tuto);

    // ---- placement on the chunks of a grid
    void CreateTree(const ChunkGrid& grid);
    void AddInteractiveObjects(const ChunkGrid& grid, bool sameLevel);
    void AddCoins(const ChunkGrid& grid);
    void CreateCollectibles(const glm::vec3& from, const glm::vec3& to);
    void CreateCoins(const glm::vec3& from, const glm::vec3& to);
    void ChooseInteractiveObject(Chunk& chunk);

    // Builds tuto01 from the first safe and lethal templates and the empty one.
    void BuildTutorialGrid();

    WorldHost& Host();
    void SetHost(std::unique_ptr<WorldHost> host);

    // ---- templates and patterns (scene data)
    std::vector<const ChunkTemplate*> Chunks, ChunksFloor0, LethalChunks, LethalChunksFloor0;
    const ChunkTemplate* StartChunkTemplate = nullptr;
    const ChunkTemplate* EmptyChunkTemplate = nullptr;
    const ChunkTemplate* UpDownFloorChunkTemplate = nullptr;
    const ChunkTemplate* IceFloorChunkTemplate = nullptr;
    const ChunkTemplate* IceRampChunkTemplate = nullptr;
    const ChunkTemplate* PassThroughChunkTemplate = nullptr;
    const ChunkTemplate* FrontSpikeChunkTemplate = nullptr;
    const ChunkTemplate* InversionSpikeChunkTemplate = nullptr;
    const ObstacleTemplate* MovingSpikeBallTemplate = nullptr;
    const ObstacleTemplate* SpikeBallTemplate = nullptr;
    const ObstacleTemplate* BalancingBoulderTemplate = nullptr;
    const ObstacleTemplate* BalancingSpikesTemplate = nullptr;
    const PickupTemplate* CollectibleTemplate = nullptr;
    const PickupTemplate* BonusCollectibleTemplate = nullptr;
    const PickupTemplate* CoinTemplate = nullptr;
    const Template* EndingTemplate = nullptr;
    std::vector<const CollectiblePattern*> BigAerialPatterns, MediumAerialPatterns, FloorPatterns;
    std::vector<const CollectiblePattern*> BigAerialCoinPatterns, MediumAerialCoinPatterns, FloorCoinPatterns;
    const CollectiblePattern* ArrowPattern = nullptr;
    const CollectiblePattern* GiantPattern = nullptr;
    const CollectiblePattern* ChunkWide = nullptr;
    const CollectiblePattern* EmptyChunkFill = nullptr;
    const CollectiblePattern* RoofChunkFill = nullptr;
    std::vector<std::vector<const ChunkTemplate*>> tuto01;

    // ---- settings
    float FloorHeight = 15.0f;
    int NBFloors = 2;
    float CollectibleDensity = 0.5f;
    float CoinDensity = 0.5f;
    int MaxComboSpikes = 5;
    bool CreateSameLevel = false;
    int BonusLevelLength = 30;
    bool BonusLevelWithIce = true;
    int EasyStartZoneEndIndex = 3;
    int EasyStartZoneEndFloor = 2;
    float MinCollectibleProba = 0.2f;
    float MaxCollectibleProba = 0.6f;
    bool UseChunkWidePatterns = true;
    bool FillWithCoins = false;
    Ref<GameObject> CollectiblePoolRoot;

    // ---- difficulty (the game scene sets the real values)
    bool ValueTesting = true;
    float DifficultyRatio = 0.0f;
    int MaxDifficultyLevel = 0;
    int MinFloorNB = 0, MaxFloorNB = 0;
    int MinChunkNB = 0, MaxChunkNB = 0;
    float DifficultyPower = 0.5f;
    int NBChunks = 30;
    bool HardcoreMode = false;
    // Levels from index 100 on draw their layout from the clock at generation; with a seed they
    // draw it from the seed and the level instead, so a run can be repeated.
    std::optional<uint32_t> LayoutSeed;

    // ---- the current level
    ChunkGrid _curChunks;
    std::vector<Ref<GameObject>> Columns;
    std::vector<Ref<GameObject>> Obstacles;  // placed by the last generation
    Ref<GameObject> Ending;
    float _maxXPosition = 0.0f;
    ChunkGrid _previousLevelChunks;
    int _pendulumObstacleRandom = 0;
    int _plateformHazardRandom = 0;
    int _extraSpikeRandom = 0;
    int _icedPlateformRandom = 0;

private:
    enum class LevelKind { Regular, Bonus };
    ChunkGrid StartGrid(int floors);
    void BuildFloors(ChunkGrid& grid, int length, LevelKind kind);
    const ChunkTemplate* PickSafe(LevelKind kind);
    bool CheckIfGapNeeded(const FloorInfo& info, int gapChained, int platChained);
    static int DecreaseComboSpikes(int combo);
    void CreateColumns(int count);
    void PlaceEnding();
    GameObject* PlaceObstacle(const ObstacleTemplate& tpl, const glm::vec3& position);
    static const CollectiblePattern* PickPattern(const std::vector<const CollectiblePattern*>& list);
    static void AddPattern(const CollectiblePattern* pattern, const glm::vec3& position);

    std::unique_ptr<WorldHost> host_;
    std::vector<const ChunkTemplate*> candidates_;
    std::vector<Chunk*> treeCandidates_;
};

}  // namespace vorlin
