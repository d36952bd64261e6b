#pragma once
// Where keys and power-up items appear during a run, and the level's pick-up tallies. Each time
// the rider enters a chunk the frame loop asks for a key (cooldown in chunks, per-level and
// per-world limits) and, when none was placed, for one extra item (ice, snow, magnet: random,
// once each, two per level at most), always two columns ahead of the rider. Lives on the game
// controller's object.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/items/ItemHooks.h"

namespace vorlin {

class Chunk;
class GameObject;
class ItemPool;
class Template;

enum class ItemKind { Key, Bz, Snow, Magnet };
const char* ItemKindName(ItemKind kind);

class ItemSpawning : public Component {
public:
    static inline ItemSpawning* Instance = nullptr;

    int ExecutionOrder() const override { return -984; }
    void Awake() override;
    void OnDestroy() override;

    // ---- the rules, called when the rider enters chunk (floor, column)
    bool ManageKeySpawn(int floor, int column);
    void TryToSpawnExtraItem(int floor, int column);
    bool TryToSpawnKey(int floor, int column);
    bool TryToSpawnBz(int floor, int column);
    bool TryToSpawnSnow(int floor, int column);
    bool TryToSpawnMagnet(int floor, int column);

    // ---- keys held
    void GainKey(int count);
    void ResetKeys();
    void TestChestRoom();

    // ---- the level's state
    // GotBz/Snow/MagnetThisLevel, lvItemCount, lastItemSpawnColumn (part of ResetItemState).
    void ClearLevelItemFlags();
    // A level is being generated: the coins of the run start again and, unless the same level is
    // rebuilt, so does the key of the level.
    void OnLevelGeneration(bool sameLevel);
    // The cube and coin tallies (called by collectibles).
    void IncrementNumBlockCollected();

    // The items placed in the level that still exist, with what they are.
    struct LiveItem {
        ItemKind kind;
        Ref<GameObject> object;
    };
    const std::vector<LiveItem>& LiveItems();

    // ---- scene values
    int KeyMinCoolDown = 3;
    int KeyMaxCoolDown = 6;
    float BzChance = 0.3f;
    float SnowChance = 0.4f;
    float MagnetChance = 0.7f;
    float ItemHeight = 4.0f;  // above the chunk's position
    const Template* KeyTemplate = nullptr;
    const Template* BzTemplate = nullptr;
    const Template* SnowTemplate = nullptr;
    const Template* MagnetTemplate = nullptr;
    // Seconds between two coin vibrations while coins are picked up in a row.
    float CollectHapticTimer = 0.2f;

    // ---- state
    bool GotKeyThisLevel = false;
    bool GotBzThisLevel = false;
    bool GotSnowThisLevel = false;
    bool GotMagnetThisLevel = false;
    int lvItemCount = 0;
    int lastItemSpawnColumn = 0;
    int CoinsCollected = 0;
    // What the items call in other subsystems (SceneItemHooks); the game scene's wiring fills it.
    ItemHooks hooks;
    // Where placed items come from and go back to (handed in by the items' installer); without
    // one, items are instantiated under the clean root and destroyed after use.
    Ref<ItemPool> Pool;

private:
    bool TryToSpawn(ItemKind kind, int floor, int column);
    static bool IsDangerous(const Chunk& chunk);
    const Template* TemplateOf(ItemKind kind) const;

    std::vector<LiveItem> live_;
};

}  // namespace vorlin
