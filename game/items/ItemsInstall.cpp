/*
 * Joins the item systems to the rest of the game by filling tables of callbacks and subscribing to
 * controller events. Installation finds or adds the power-up, spawning and item pool components on
 * the controller's object, copies the loaded tunables into place, and then fills the hooks of the
 * frame loop, the ramps and the controller. Two further functions do the same for the world and
 * the screens. Many hooks look up the current Instance when called instead of keeping a pointer,
 * and fall back to false, zero or no action when it is null.
 */
#include "game/items/ItemsInstall.h"

#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/core/FrameLoop.h"
#include "game/core/FrameLoopHooks.h"
#include "game/core/GameController.h"
#include "game/core/GameHooks.h"
#include "game/core/ItemSpawning.h"
#include "game/core/PowerUps.h"
#include "game/core/StateDump.h"
#include "game/items/Collectible.h"
#include "game/items/CollectibleArt.h"
#include "game/items/CollectiblePool.h"
#include "game/items/IceCube.h"
#include "game/items/ItemArt.h"
#include "game/items/ItemHooks.h"
#include "game/items/ItemPool.h"
#include "game/items/ItemsContent.h"
#include "game/items/ItemsStateDump.h"
#include "game/items/ObstacleBehaviour.h"
#include "game/ramps/RampHooks.h"
#include "game/ui/UiHooks.h"
#include "game/world/WorldBuilder.h"
#include "game/world/WorldHooks.h"

namespace vorlin {
namespace {

// Must run before the item pool is prepared, because it sets the template pointers that
// InstallItems dereferences there. The spawner keeps addresses, not copies, so the templates have
// to outlive it.
void ApplyContent(PowerUps& p, ItemSpawning& s) {
    const ItemsContent& c = LoadedItemsContent();
    CollectibleSettings& pooled = PooledCollectibleSettings();
    pooled.RotSpeed = c.RotSpeed;
    pooled.CoinMagnetRadius = c.CoinMagnetRadius;
    pooled.BaseMagnetRadius = c.BaseMagnetRadius;
    p.UseBoost = c.UseBoost;
    p.BoostTime = c.BoostTime;
    p.BoostIncreaseSpeedMin = c.BoostIncreaseSpeedMin;
    p.BoostIncreaseSpeedMax = c.BoostIncreaseSpeedMax;
    p.BoostIncreaseSpeedLevelMax = c.BoostIncreaseSpeedLevelMax;
    p.MagnetTime = c.MagnetTime;
    s.KeyMinCoolDown = c.KeyMinCoolDown;
    s.KeyMaxCoolDown = c.KeyMaxCoolDown;
    s.CollectHapticTimer = c.CollectHapticTimer;
    s.KeyTemplate = &KeyItemTemplate();
    s.BzTemplate = &IceItemTemplate();
    s.SnowTemplate = &SnowItemTemplate();
    s.MagnetTemplate = &MagnetItemTemplate();
}

// What a level generation does to the run's items before and after the world's own build.
void FollowLevelGeneration(GameController& gc, PowerUps& powerUps, ItemSpawning& spawning) {
    // CreateSameLevel is read when the event fires, so the spawner gets the value for this
    // generation and not the one at install time. The captured references must stay valid for as
    // long as the subscription can fire.
    gc.LevelGenerationStarts.Subscribe(powerUps, [&gc, &powerUps, &spawning](int) {
        powerUps.ClearRunningFlags();
        spawning.OnLevelGeneration(gc.CreateSameLevel);
    });
    // Obstacles get their behaviour after the build, once the builder has listed them. An obstacle
    // that already carries its component is left as it is, so running this for every generation
    // adds no second one.
    gc.LevelGenerationDone.Subscribe(spawning, [](int) {
        if (WorldBuilder* wb = WorldBuilder::Instance)
            for (const Ref<GameObject>& o : wb->Obstacles)
                if (GameObject* go = o.Get()) AttachObstacleBehaviour(*go);
    });
}

// Either pointer may be null; the hooks behind it are then left as they were.
void InstallPowerUpHooks(FrameLoopHooks& loop, RampHooks* ramps, GameHooks* game) {
    if (game)
        game->ResetItemState = [] {
            if (PowerUps* p = PowerUps::Instance) p->ResetItemState();
        };
    loop.UpdateBoost = [] {
        if (PowerUps* p = PowerUps::Instance) p->UpdateBoost();
    };
    loop.IsBoostActive = [] { return PowerUps::InBoost(); };
    loop.IsMagnetActive = [] { return PowerUps::InMagnet(); };
    loop.MagnetRatio = [] { return PowerUps::Instance ? PowerUps::Instance->MagnetRatio : 0.0f; };
    loop.TriggerMagnet = [] {
        if (PowerUps* p = PowerUps::Instance) p->TriggerMagnet();
    };
    if (ramps) {
        ramps->IsBoostActive = [] { return PowerUps::InBoost(); };
        ramps->UseBoost = [] { return PowerUps::Instance && PowerUps::Instance->UseBoost; };
    }
}

void InstallSpawningHooks(FrameLoopHooks& loop) {
    // Without a spawner the short-circuit answers false, so the frame loop needs no test of its
    // own.
    loop.ManageKeySpawn = [](int floor, int column) {
        return ItemSpawning::Instance && ItemSpawning::Instance->ManageKeySpawn(floor, column);
    };
    loop.TryToSpawnExtraItem = [](int floor, int column) {
        if (ItemSpawning* s = ItemSpawning::Instance) s->TryToSpawnExtraItem(floor, column);
    };
}

void InstallPoolHooks(FrameLoopHooks& loop, GameHooks* game) {
    loop.SetColumnCollectiblesActive = [](int column, bool active) {
        if (CollectiblePool* pool = CollectiblePool::Instance)
            pool->ActiveCollectibleForColumn(column, active);
    };
    // Collectibles the world builder holds itself (the pooled ones live under the pool's root).
    if (!game) return;
    game->HideCollectibles = [] {
        WorldBuilder* wb = WorldBuilder::Instance;
        if (!wb) return;
        // The full list is gathered before the first object is switched off, so the search does
        // not walk objects whose state is changing.
        std::vector<Collectible*> found;
        wb->gameObject().GetComponentsInChildren(found, true);
        for (Collectible* c : found) c->gameObject().SetActive(false);
    };
}

}  // namespace

// Components already on the object are reused, so they are not added twice. The event
// subscriptions are made without such a test, which is a reason to keep to a single call.
ItemSpawning& InstallItems(GameObject& controllerObject, FrameLoop& loop, RampHooks* ramps) {
    auto* powerUps = controllerObject.GetComponent<PowerUps>();
    if (!powerUps) powerUps = controllerObject.AddComponent<PowerUps>();
    if (GameController* gc = controllerObject.GetComponent<GameController>())
        gc->OnCrossTheLine.Subscribe(*powerUps,
                                     [powerUps](std::optional<float>) { powerUps->OnCrossTheLine(); });
    auto* spawning = controllerObject.GetComponent<ItemSpawning>();
    if (!spawning) spawning = controllerObject.AddComponent<ItemSpawning>();
    ApplyContent(*powerUps, *spawning);
    FillItemHooks(spawning->hooks, *spawning);
    auto* itemPool = controllerObject.GetComponent<ItemPool>();
    // A newly added pool is warmed here, while one found on the object keeps the stock it has.
    // Keys use their own count and the three extra items share another.
    if (!itemPool) {
        itemPool = controllerObject.AddComponent<ItemPool>();
        itemPool->Prepare(*spawning->KeyTemplate, ItemPool::kWarmKeys);
        for (const Template* tpl : {spawning->BzTemplate, spawning->SnowTemplate, spawning->MagnetTemplate})
            itemPool->Prepare(*tpl, ItemPool::kWarmExtraItems);
    }
    spawning->Pool = itemPool;
    // The collectible pool must exist by now to take its size from the content; otherwise this
    // step is passed over.
    if (CollectiblePool* pool = CollectiblePool::Instance) {
        pool->BasePoolSize = LoadedItemsContent().BasePoolSize;
        // The screen controller sets the growth limit for the device; until then, the phone's.
        pool->PoolMaxSize = pool->BasePoolSize;
    }
    GameController* controller = controllerObject.GetComponent<GameController>();
    // Points at the hooks inside the controller, so it is valid only while the controller lives.
    // Null makes the helpers below skip the controller's hooks.
    GameHooks* game = controller ? &controller->hooks : nullptr;
    InstallPowerUpHooks(loop.hooks, ramps, game);
    InstallSpawningHooks(loop.hooks);
    InstallPoolHooks(loop.hooks, game);
    if (auto* gc = controllerObject.GetComponent<GameController>()) {
        FollowLevelGeneration(*gc, *powerUps, *spawning);
        loop.dumpSections.Subscribe(
            *spawning, [](DumpSectionList& out) { out.emplace_back("items", ItemsStateJson()); });
        // An upgraded start capacity fills the waiting rider's bucket at once.
        gc->incrementalHooks.RefillBucket = [gc](float capacity) {
            // The rider is looked up at each refill because the reference may be empty, or hold
            // another object, by the time the hook runs.
            GameObject* rider = gc->playerReference.Get();
            IceCube* bucket = rider ? rider->GetComponentInChildren<IceCube>(true) : nullptr;
            if (!bucket) return;
            bucket->Init(capacity, 0.2f);
            bucket->IncreasePlatformEffect();
        };
    }
    return *spawning;
}

void WireItemsToWorld(WorldHooks& world) {
    // Both visuals are told to switch off, but instant reaches just the boost one, as the magnet
    // call takes no such flag.
    world.HideBoostAndMagnetVisuals = [](bool instant) {
        SceneItemHooks().ToggleBoostVisual(false, instant);
        SceneItemHooks().ToggleMagnetVisual(false);
    };
    // An object without a Collectible is passed over. The colour for t is asked from the scene's
    // hooks at call time, so it follows whatever they return then.
    world.RecolourCollectible = [](GameObject& go, float t) {
        if (auto* c = go.GetComponent<Collectible>()) c->SetColor(SceneItemHooks().CollectibleColor(t));
    };
    // Inside the lambda the name means the free function, not the hook being assigned.
    world.RestartObstacle = [](GameObject& obstacle) { RestartObstacle(obstacle); };
}

// The ratios and the coin count fall back to zero, so a screen may ask for them before the
// power-ups or the spawner exist.
void WireScreensToItems(ScreenItemHooks& screens) {
    screens.InBoost = [] { return PowerUps::InBoost(); };
    screens.BoostRatio = [] { return PowerUps::Instance ? PowerUps::Instance->BoostRatio : 0.0f; };
    screens.LastBoostRatio = [] { return PowerUps::Instance ? PowerUps::Instance->lastBoostRatio : 0.0f; };
    screens.InMagnet = [] { return PowerUps::InMagnet(); };
    screens.MagnetRatio = [] { return PowerUps::Instance ? PowerUps::Instance->MagnetRatio : 0.0f; };
    screens.IntoBoost = [] {
        if (PowerUps* p = PowerUps::Instance) p->IntoBoost();
    };
    screens.CoinsCollected = [] {
        return ItemSpawning::Instance ? ItemSpawning::Instance->CoinsCollected : 0;
    };
    screens.GainKey = [](int amount) {
        if (ItemSpawning* s = ItemSpawning::Instance) s->GainKey(amount);
    };
    // Scales from BasePoolSize and not from the current limit, so repeated calls do not multiply
    // up: with a base of 1000, factor 2 gives 2000 each time. Factor 1 gives back the limit set by
    // InstallItems.
    screens.SetPoolMaxSize = [](int factor) {
        if (CollectiblePool* pool = CollectiblePool::Instance)
            pool->PoolMaxSize = pool->BasePoolSize * factor;
    };
}

}  // namespace vorlin
