#pragma once
// Where pick-ups, power-ups and obstacles reach subsystems they do not own: sounds, vibration,
// the screen controller's HUD, the rider's respawn and the tutorial zones. The defaults call the
// real owners when they exist (ItemHooks.cpp), so the game works without further wiring; tests
// replace them to watch the calls.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/render/Color.h"

namespace vorlin {

struct ItemHooks {
    // Daily-mission goals counted by pick-ups and power-ups.
    static constexpr int DailyGoalCollectXIceCubes = 1;
    static constexpr int DailyGoalCollectXKeys = 3;
    static constexpr int DailyGoalEnterXFury = 5;

    // ---- sounds by name, through the simple sound manager
    static std::function<void(std::string_view name, float volume, float pitch)> PlaySound;
    static std::function<void(std::string_view name, float volume, float pitch, float minDelay)>
        PlaySoundOnce;
    // ---- vibration by feedback kind ("ImpactLight", ...)
    static std::function<void(std::string_view kind)> Haptic;

    // ---- the screen controller
    static std::function<void(float delay, float duration)> FlyKey;
    static std::function<void()> RefreshKeyDisplay;
    static std::function<void(bool boost, bool instant)> ToggleBoostVisual;
    static std::function<void(bool magnet)> ToggleMagnetVisual;
    // A coin was collected in a bonus level: its counter shows `count` and gets a punch.
    static std::function<void(int count)> BonusCoinCollected;

    // ---- the colour of a cube: the current ramp skin's collectible gradient at t
    static std::function<Color(float t)> CollectibleColor;

    // ---- rider respawn (revive false, inMenu false for the tutorial's own respawn)
    static std::function<void(const glm::vec3& position, bool revive, bool inMenu)> RespawnPlayer;

    // ---- tutorial zones of the tutorial level
    // The tutorial manager's current zone index (the one last encountered), -1 without one.
    static std::function<int()> CurrentTutoIndex;
    // Resets the controller's previous tutorial zone; false when there is none.
    static std::function<bool()> ResetPreviousTutoZone;
    // Where the zone last encountered stands, if any.
    static std::function<std::optional<glm::vec3>()> LastTutoZonePosition;

    // Back to the defaults above.
    static void RestoreDefaults();
};

}  // namespace vorlin
