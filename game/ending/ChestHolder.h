#pragma once
// The stand of a chest on a score panel above 40: where the rider appears, hops to and opens the
// chest from, and the chest itself. Unlocked, the chest blinks its lock, then opens on a gem or,
// while a redemption code is still hidden, sometimes on an easter egg for the codes.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/render/Color.h"
#include "engine/render/Material.h"
#include "engine/tween/Tween.h"
#include "game/core/Seam.h"

namespace vorlin {

class ParticleSystem;
class Renderer;
class Transform;

// What the panels' chests reach outside the ending; owned by the finish sequence, filled by
// InstallEnding (game/ending/EndingWiring.cpp).
struct ChestHooks {
    Seam<void(const std::string& name, float volume, float pitch)> PlaySound{"ChestHooks.PlaySound"};
    Seam<void(const std::string& kind)> Haptic{"ChestHooks.Haptic"};
    // Whether a chest unlocked with this draw (uniform in 0..1) holds an easter egg of the
    // redemption codes; the codes decide.
    Seam<bool(float draw)> HoldsEgg{"ChestHooks.HoldsEgg", false};
    // The egg was found in the chest of this step: the codes announce it and the end screen
    // offers to open it.
    Seam<void(int step)> EggFound{"ChestHooks.EggFound"};
};

class ChestHolder : public Component {
public:
    // The stand's colour (the first material of each renderer) and the panel's step.
    void Init(const Color& colour, int step);
    void ResetChest();
    // Unlocks the chest once (0.5 s of blinking); nothing when it is already open or opening.
    // The draws (egg or gem) come from `rng`, not from the level's generator.
    void GetReward(ChestHooks& hooks, Rng& rng);
    void UnlockChest(float delay, ChestHooks& hooks, Rng& rng);
    void OnDestroy() override;

    Transform* PlayerTpSpot = nullptr;
    Transform* PlayerHopSpot = nullptr;
    Transform* ChestOpenerPos = nullptr;
    GameObject* Chest = nullptr;
    std::vector<Renderer*> Renderers;
    // The chest's parts: the lid that opens, the lock that blinks, the gems (one shown), the egg.
    Transform* Lid = nullptr;
    Renderer* Locker = nullptr;
    GameObject* DiamondRoot = nullptr;
    std::vector<GameObject*> Gems;
    GameObject* Egg = nullptr;
    ParticleSystem* FX = nullptr;

    int Step = 0;
    int RewardsGiven = 0;
    int CurrentGem = -1;
    bool isEgg = false;
    bool Opened = false;
    bool Unlocking = false;
    // An egg was found in this chest since its last reset (the dump; isEgg clears on opening).
    bool EggShown = false;
    // Seconds the opening's particles play: 0.5 at step 0 up to 3 at step 100.
    float CoinDuration() const;

private:
    void OpenChest(ChestHooks& hooks);
    void SetLockColor(const Color& c);
    Color LockColor();
    void KillTweens();
    Tween blink_, open_, playFx_, stopFx_, lockBack_, spin_;
    Color lockColor_{1.0f, 0.80f, 0.25f, 1.0f};
    // Kept: panels are set again as the camera climbs, and a kept block allocates nothing then.
    MaterialPropertyBlock block_;
};

}  // namespace vorlin
