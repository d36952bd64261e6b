/*
 * Places keys and extra items on chunks ahead of the rider and changes the number of keys held.
 * Both spawn rules end in TryToSpawn, which checks the grid cell, draws the chance where the kind
 * has one, places the object and records it in live_. The limits that gate the rules are spread
 * over this component, the game controller (key cooldown) and its save (keys held and given).
 * OnLevelGeneration and ClearLevelItemFlags each reset a separate part of the level's state, and
 * neither covers the other.
 */
#include "game/core/ItemSpawning.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/debug/CommandRegistry.h"
#include "game/core/GameController.h"
#include "game/core/GameHooks.h"
#include "game/items/ItemHooks.h"
#include "game/items/ItemPool.h"
#include "game/world/Chunk.h"
#include "game/world/WorldBuilder.h"

namespace vorlin {

const char* ItemKindName(ItemKind kind) {
    switch (kind) {
        case ItemKind::Key:
            return "Key";
        case ItemKind::Bz:
            return "IceItem";
        case ItemKind::Snow:
            return "SnowItem";
        case ItemKind::Magnet:
            return "MagnetItem";
    }
    return "Item";
}

void ItemSpawning::Awake() {
    Instance = this;
    auto& reg = CommandRegistry::Instance();
    reg.Add(this, "GainKey", [this](int count) { GainKey(count); });
    reg.Add(this, "ResetKeys", [this] { ResetKeys(); });
    reg.Add(this, "TestChestRoom", [this] { TestChestRoom(); });
    live_.reserve(16);
}

void ItemSpawning::OnDestroy() {
    // The commands capture this, so they must be gone before the component is.
    CommandRegistry::Instance().UnregisterAll(this);
    // Cleared only while it still points here, so destroying an old component does not drop a
    // newer one.
    if (Instance == this) Instance = nullptr;
}

// ---------------------------------------------------------------- the key rule

bool ItemSpawning::ManageKeySpawn(int floor, int column) {
    GameController* gc = GameController::Instance;
    if (!gc || !gc->GameSave() || gc->IsBonusLevel) return false;
    // Counted in calls, and the call that brings it to 0 still returns false: after a cooldown of
    // 3 the fourth call is the first that can place a key.
    if (gc->_keyRemainingCooldown > 0) {
        --gc->_keyRemainingCooldown;
        return false;
    }
    const VorlinSave& s = gc->Save();
    // Three keys held, or three given in this world, stop further keys. The rider's own floor is
    // tried first and the next floor up only when that fails. Placing a key leaves GotKeyThisLevel
    // unchanged, so until that flag is set only the cooldown spaces out further keys.
    if (s.KeyAmount <= 2 && !GotKeyThisLevel && !gc->IsTutoLevel() && s.KeyGivenThisWorld <= 2 &&
        s.GiftRatio != 4)
        return TryToSpawnKey(floor, column + 2) || TryToSpawnKey(floor + 1, column + 2);
    return false;
}

// ---------------------------------------------------------------- the extra-item rule

void ItemSpawning::TryToSpawnExtraItem(int floor, int column) {
    GameController* gc = GameController::Instance;
    if (!gc || !gc->GameSave() || gc->Save().LevelIdx < 2 || lvItemCount > 1) return;
    const int target = column + 2;
    // Pairs the flag that marks a kind as placed with the method that tries it; the table's order
    // is the order of preference.
    struct Rule {
        bool ItemSpawning::*placed;
        bool (ItemSpawning::*spawn)(int, int);
    };
    static constexpr Rule rules[] = {{&ItemSpawning::GotBzThisLevel, &ItemSpawning::TryToSpawnBz},
                                     {&ItemSpawning::GotSnowThisLevel, &ItemSpawning::TryToSpawnSnow},
                                     {&ItemSpawning::GotMagnetThisLevel, &ItemSpawning::TryToSpawnMagnet}};
    for (const Rule& r : rules) {
        // The stored column is the target, not the rider's: an item placed from column 5 stores 7,
        // so the next try waits for column 8. It also ends the tries of the same call, since 7 < 5
        // is false, which leaves one item per call at most. The spawn call stands last because it
        // draws a random number and places the object.
        if (lastItemSpawnColumn < column && !(this->*r.placed) && (this->*r.spawn)(floor, target)) {
            ++lvItemCount;
            lastItemSpawnColumn = target;
            this->*r.placed = true;
        }
        if (lvItemCount > 1) return;
    }
}

// ---------------------------------------------------------------- placement

bool ItemSpawning::TryToSpawnKey(int floor, int column) {
    return TryToSpawn(ItemKind::Key, floor, column);
}
bool ItemSpawning::TryToSpawnBz(int floor, int column) {
    return TryToSpawn(ItemKind::Bz, floor, column);
}
bool ItemSpawning::TryToSpawnSnow(int floor, int column) {
    return TryToSpawn(ItemKind::Snow, floor, column);
}
bool ItemSpawning::TryToSpawnMagnet(int floor, int column) {
    return TryToSpawn(ItemKind::Magnet, floor, column);
}

bool ItemSpawning::IsDangerous(const Chunk& chunk) {
    return chunk.CanHaveBalancingBoulder || chunk.CanHaveBalancingSpikes || chunk.CanHaveSpikeBall ||
           chunk.CanHaveMovingSpikeBall || chunk.Kind() == ChunkKind::UpDownFloor;
}

const Template* ItemSpawning::TemplateOf(ItemKind kind) const {
    switch (kind) {
        case ItemKind::Key:
            return KeyTemplate;
        case ItemKind::Bz:
            return BzTemplate;
        case ItemKind::Snow:
            return SnowTemplate;
        case ItemKind::Magnet:
            return MagnetTemplate;
    }
    return nullptr;
}

// A refusal leaves live_ and the key cooldown untouched, so the caller may go on to another cell
// or kind.
bool ItemSpawning::TryToSpawn(ItemKind kind, int floor, int column) {
    GameController* gc = GameController::Instance;
    WorldBuilder* wb = WorldBuilder::Instance;
    if (!gc || !wb) return false;
    const ChunkGrid& grid = wb->_curChunks;
    // The floor is tested first because it indexes the row, and the column is tested against that
    // row's own length.
    if (floor < 0 || floor >= int(grid.size()) || column < 0 || column >= int(grid[size_t(floor)].size()))
        return false;
    const Chunk* chunk = grid[size_t(floor)][size_t(column)].Get();
    if (!chunk || IsDangerous(*chunk)) return false;
    switch (kind) {
        case ItemKind::Key:
            break;
        case ItemKind::Bz:
            // A draw of 0.25 passes a chance of 0.3 and one of 0.5 is refused. A refused draw is
            // not remembered, so a later call draws again.
            if (gc->IsBonusLevel || Random::value() > BzChance) return false;
            break;
        case ItemKind::Snow:
            if (gc->IsBonusLevel || Random::value() > SnowChance) return false;
            break;
        case ItemKind::Magnet:
            // There is no bonus level test for this kind, unlike the two above.
            if (Random::value() > MagnetChance) return false;
            break;
    }
    const Template* tpl = TemplateOf(kind);
    if (!tpl) return false;
    const glm::vec3 at = chunk->Position() + glm::vec3(0.0f, ItemHeight, 0.0f);
    GameObject* item = nullptr;
    if (ItemPool* pool = Pool.Get()) {
        item = pool->Take(*tpl, at);
    } else {
        Transform* parent = gc->CleanRoot ? &gc->CleanRoot->transform() : nullptr;
        item = scene().Instantiate(*tpl, at, glm::quat(1, 0, 0, 0), parent);
    }
    // If no entry can be dropped, push_back simply grows the list beyond the 16 reserved in Awake.
    if (live_.size() == live_.capacity()) LiveItems();  // room from the picked-up ones first
    live_.push_back({kind, item});
    // Set here rather than in ManageKeySpawn, so a key placed through TryToSpawnKey directly
    // restarts the cooldown too.
    if (kind == ItemKind::Key) gc->_keyRemainingCooldown = Random::Range(KeyMinCoolDown, KeyMaxCoolDown);
    return true;
}

// ---------------------------------------------------------------- keys held

void ItemSpawning::GainKey(int count) {
    GameController* gc = GameController::Instance;
    if (!gc || !gc->GameSave()) return;
    // A count out of range is refused whole, not clamped, and nothing is saved.
    if (count < 0 || count > SaveLimits::kMaxKeys) {
        Log::Warning("GainKey: {} is outside 0..{}; no key given", count, SaveLimits::kMaxKeys);
        return;
    }
    VorlinSave& s = gc->Save();
    // With three or more keys held nothing is added, yet the display and the save are still
    // refreshed. The world's tally grows by the keys really added after the cap, not by count.
    if (s.KeyAmount <= 2) {
        const int before = s.KeyAmount;
        s.KeyAmount = std::min(SaveLimits::kMaxKeys, before + count);
        s.KeyGivenThisWorld = SaturatingAdd(s.KeyGivenThisWorld, s.KeyAmount - before);
    }
    hooks.RefreshKeyDisplay();
    gc->SaveGame();
}

void ItemSpawning::ResetKeys() {
    GameController* gc = GameController::Instance;
    if (!gc || !gc->GameSave()) return;
    // KeyGivenThisWorld stays as it is, so a reset does not reopen key spawning in a world that
    // has given its three.
    gc->Save().KeyAmount = 0;
    hooks.RefreshKeyDisplay();
    gc->SaveGame();
}

void ItemSpawning::TestChestRoom() {
    GameController* gc = GameController::Instance;
    if (!gc || !gc->GameSave()) return;
    gc->Save().KeyAmount = 3;
    ControllerHooks().ShowScreen(ScreenType::ChestRoom, false);
}

// ---------------------------------------------------------------- level state

void ItemSpawning::ClearLevelItemFlags() {
    GotBzThisLevel = GotSnowThisLevel = GotMagnetThisLevel = false;
    lvItemCount = 0;
    // The test in TryToSpawnExtraItem is strict, so after this reset column 0 places nothing and
    // column 1 is the first that can.
    lastItemSpawnColumn = 0;
}

void ItemSpawning::OnLevelGeneration(bool sameLevel) {
    CoinsCollected = 0;
    // A rebuild of the same level keeps the flag, so a retry cannot yield a second key once it is
    // set.
    if (!sameLevel) GotKeyThisLevel = false;
    if (ItemPool* pool = Pool.Get()) pool->GiveAll();
    live_.clear();
}

void ItemSpawning::IncrementNumBlockCollected() {
    if (GameController* gc = GameController::Instance) ++gc->_numBlockCollected;
}

const std::vector<ItemSpawning::LiveItem>& ItemSpawning::LiveItems() {
    // The result refers to live_ itself, so placing an item or calling this again can change it
    // under a caller that is still iterating.
    std::erase_if(live_, [](const LiveItem& i) { return !i.object || i.object->IsDestroying(); });
    return live_;
}

}  // namespace vorlin
