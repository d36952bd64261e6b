/*
 * Holds the world data as plain values first and as built templates second, with one owning object
 * at the root. Layouts and obstacle specs describe shapes in boxes, points and numbers; the
 * builder functions turn such a description into a Template::Builder. The root object owns both
 * the descriptions and the templates, while a set of raw pointers names the ones the scene uses.
 * Those pointers own nothing, so they are good only while the root object and its entries live.
 */
#pragma once
// The parsed form of the world's data files (used by the loader and the template builders).
#include <glm/glm.hpp>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/items/CollectiblePattern.h"
#include "game/items/PickupTemplate.h"
#include "game/world/AppearanceProbability.h"
#include "game/world/ChunkTemplate.h"
#include "game/world/ObstacleTemplate.h"

namespace vorlin {

class Material;
class Mesh;

// Axis-aligned box given by two corners. Min (0, 1) and max (4, 3) give center (2, 2) and size (4,
// 2). Nothing here orders the corners, so a min above its max yields a negative size. The default
// is an empty box at the origin.
struct Box2 {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec2 Center() const { return (min + max) * 0.5f; }
    glm::vec2 Size() const { return max - min; }
};

enum class SpikeFacing { Up, Down, Left, Right };

// The facing is stored because the box alone can't tell it: a square strip looks the same for all
// four directions.
struct SpikeStrip {
    Box2 box;
    SpikeFacing facing = SpikeFacing::Up;
};

struct BlockLook {
    std::string name;
    glm::vec4 top{1.0f};
    glm::vec4 side{1.0f};
};

struct ChunkLayout {
    std::string name;
    // Not owned, and null until set; the look it points to must outlive the layout.
    const BlockLook* look = nullptr;
    std::vector<Box2> blocks;
    std::vector<SpikeStrip> spikes;
    // The part an inversion spike turns over, around its pivot.
    bool hasFlip = false;
    // Meaningful only when hasFlip is set; otherwise it stays at the origin.
    glm::vec2 flipPivot{0.0f};
    std::vector<Box2> flipBlocks;
    std::vector<SpikeStrip> flipSpikes;
    std::vector<glm::vec2> warnings;  // warning signs of an inversion spike
    std::vector<glm::vec2> arrows;    // direction arrows of an up-down floor
};

// One flat record for every kind, so a field left out keeps its default, such as an arm length of
// 0.
struct ObstacleSpec {
    std::string name;
    ObstacleKind kind = ObstacleKind::SpikeBall;
    float radius = 1.0f;
    float spikeLength = 0.5f;
    float armLength = 0.0f;
    glm::vec4 color{1.0f};
    bool canVorlin = true;
};

// Values the game scene sets.
struct WorldSceneValues {
    // difficulty
    bool ValueTesting = true;
    int MaxDifficultyLevel = 0;
    int MinFloorNB = 0, MaxFloorNB = 0, MinChunkNB = 0, MaxChunkNB = 0;
    float DifficultyPower = 0.5f;
    int NBChunks = 30;
    bool HardcoreMode = false;
    // controller
    int MiniWorldSize = -1;
    int PlayerStartingFloor = 1;
    bool GenerationByColumn = true;
    // builder
    int NBFloors = 2;
    float CollectibleDensity = 0.5f, CoinDensity = 0.5f;
    int MaxComboSpikes = 5;
    int BonusLevelLength = 30;
    bool BonusLevelWithIce = true;
    int EasyStartZoneEndIndex = 3, EasyStartZoneEndFloor = 2;
    float MinCollectibleProba = 0.2f, MaxCollectibleProba = 0.6f;
    bool UseChunkWidePatterns = true;
    bool FillWithCoins = false;
};

// The unique_ptr members make this move-only, so the templates can't be duplicated by an
// accidental copy.
struct WorldContent {
    WorldSceneValues values;
    std::deque<AppearanceProbabilityRanges> tables;
    std::deque<GpeTutorial> tutorials;
    // A deque doesn't relocate its elements when it grows at the end, so a pointer such as
    // ChunkLayout::look survives later push_back calls; a vector could reallocate and leave it
    // dangling.
    std::deque<BlockLook> looks;
    std::deque<ChunkLayout> layouts;
    std::deque<ObstacleSpec> obstacleSpecs;
    // Each name maps to one heap-allocated template, whose address stays fixed while other entries
    // are added.
    std::map<std::string, std::unique_ptr<ChunkTemplate>> chunks;
    std::map<std::string, std::unique_ptr<ObstacleTemplate>> obstacles;
    std::map<std::string, std::unique_ptr<PickupTemplate>> pickups;
    std::map<std::string, std::unique_ptr<CollectiblePattern>> patterns;
    std::unique_ptr<Template> ending;

    // What the scene references.
    struct Refs {
        // One template may appear in several of these lists, since they only borrow it.
        std::vector<const ChunkTemplate*> Chunks, ChunksFloor0, LethalChunks, LethalChunksFloor0;
        const ChunkTemplate *Start = nullptr, *Empty = nullptr, *UpDown = nullptr, *IceFloor = nullptr,
                            *IceRamp = nullptr, *PassThrough = nullptr, *FrontSpike = nullptr,
                            *InversionSpike = nullptr;
        const ObstacleTemplate *MovingSpikeBall = nullptr, *SpikeBall = nullptr, *BalancingBoulder = nullptr,
                               *BalancingSpikes = nullptr;
        // InstallWorld hands Collectible to the pool; it is null until set.
        const PickupTemplate *Collectible = nullptr, *BonusCollectible = nullptr, *Coin = nullptr;
        std::vector<const CollectiblePattern*> BigAerial, MediumAerial, Floor, BigAerialCoin,
            MediumAerialCoin, FloorCoin;
        const CollectiblePattern *Arrow = nullptr, *Giant = nullptr, *ChunkWide = nullptr,
                                 *EmptyFill = nullptr, *RoofFill = nullptr;
    } refs;
};

// The loaded content, or null.
const WorldContent* CurrentWorldContent();

// Template builders (ChunkBuilders.cpp).
Template::Builder MakeChunkBuilder(const ChunkLayout& layout);
Template::Builder MakeObstacleBuilder(const ObstacleSpec& spec);
// Takes no description, unlike the two above: the content keeps only the finished ending template.
Template::Builder MakeEndingBuilder();

}  // namespace vorlin
