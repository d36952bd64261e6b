#pragma once
// Where pick-ups, power-ups and obstacles reach subsystems they do not own: sounds, vibration,
// the screen controller's HUD, the rider's respawn and the tutorial zones. One struct per scene,
// owned by the item spawning rules (`ItemSpawning::hooks`) and filled by the wiring that each
// group names. The items themselves are made from templates by the world, the pool and the
// spawning rules, so they reach it through `SceneItemHooks()` rather than being handed it one
// by one. Unfilled seams log once and stay neutral.
#include <optional>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/render/Color.h"
#include "game/core/Seam.h"

namespace vorlin {

struct ItemHooks {
    // Daily-mission goals counted by pick-ups and power-ups.
    static constexpr int DailyGoalCollectXIceCubes = 1;
    static constexpr int DailyGoalCollectXKeys = 3;
    static constexpr int DailyGoalEnterXFury = 5;

    // ---- sounds by name, through the simple sound manager (InstallItems)
    Seam<void(std::string_view name, float volume, float pitch)> PlaySound{"ItemHooks.PlaySound"};
    Seam<void(std::string_view name, float volume, float pitch, float minDelay)> PlaySoundOnce{
        "ItemHooks.PlaySoundOnce"};
    // ---- vibration by feedback kind ("ImpactLight", ...) (InstallItems)
    Seam<void(std::string_view kind)> Haptic{"ItemHooks.Haptic"};

    // ---- the screen controller (WireItemsToScreens). Until then a flown key is added at once.
    Seam<void(float delay, float duration)> FlyKey{"ItemHooks.FlyKey"};
    Seam<void()> RefreshKeyDisplay{"ItemHooks.RefreshKeyDisplay"};
    Seam<void(bool boost, bool instant)> ToggleBoostVisual{"ItemHooks.ToggleBoostVisual"};
    Seam<void(bool magnet)> ToggleMagnetVisual{"ItemHooks.ToggleMagnetVisual"};
    // A coin was collected in a bonus level: its counter shows `count` and gets a punch.
    Seam<void(int count)> BonusCoinCollected{"ItemHooks.BonusCoinCollected"};

    // ---- the colour of a cube: the current ramp skin's collectible gradient at t (InstallItems)
    Seam<Color(float t)> CollectibleColor{"ItemHooks.CollectibleColor", Color(0.75f, 0.92f, 1.0f, 1.0f)};

    // ---- rider respawn (revive false, inMenu false for the tutorial's own respawn): the items'
    // own steps (InstallItems), replaced by the revive's (InstallEnding)
    Seam<void(const glm::vec3& position, bool revive, bool inMenu)> RespawnPlayer{"ItemHooks.RespawnPlayer"};

    // ---- tutorial zones of the tutorial level (WireTutorialToItems)
    // The tutorial manager's current zone index (the one last encountered), -1 without one.
    Seam<int()> CurrentTutoIndex{"ItemHooks.CurrentTutoIndex", -1};
    // Resets the controller's previous tutorial zone; false when there is none.
    Seam<bool()> ResetPreviousTutoZone{"ItemHooks.ResetPreviousTutoZone", false};
    // Where the zone last encountered stands, if any.
    Seam<std::optional<glm::vec3>()> LastTutoZonePosition{"ItemHooks.LastTutoZonePosition", std::nullopt};
};

class ItemSpawning;
class UIController;

// The item seams of the scene's spawning rules; neutral ones when the scene has none.
const ItemHooks& SceneItemHooks();
// The items' own answers: sounds, vibration, colours, the respawn without a revive, and a key
// added at once (InstallItems).
void FillItemHooks(ItemHooks& items, ItemSpawning& spawning);
// The HUD's answers: the flying key, the key display, the boost and magnet visuals, bonus coins.
void WireItemsToScreens(ItemHooks& items, UIController& screens);

}  // namespace vorlin
