#pragma once
// Continuing a failed run: the rider comes back at a safe chunk near where it fell, the drawn
// ramps are cleared, and once it is back in play it is invincible for a few seconds of real time.
// The same respawn serves skin changes and the tutorial's own respawn after a death. Lives on the
// game controller's object.
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"
#include "game/core/Seam.h"

namespace vorlin {

class CharacterController;
class Chunk;

// What the revive reaches outside the controller; each line names who fills it.
struct ReviveHooks {
    // sounds (InstallEnding)
    Seam<void(const std::string& name, float volume, float pitch)> PlaySound{"ReviveHooks.PlaySound"};
    // the shop is open: the respawned rider leans as in the shop's view (WireShopToRevive)
    Seam<bool()> IsShopOpen{"ReviveHooks.IsShopOpen", false};
    // The end screen's revive prompt stops counting down: a revive was taken (InstallEnding).
    Seam<void()> CloseRevivePrompt{"ReviveHooks.CloseRevivePrompt"};
};

class ReviveController : public Component {
public:
    static inline ReviveController* Instance = nullptr;

    int ExecutionOrder() const override { return -974; }
    void Awake() override;
    void OnDestroy() override;

    // After a successful revive video: respawn, camera, ramps, then the end screen's count.
    void Revive();
    void RespawnPlayer(const glm::vec3& playerPos, bool revive, bool inMenu);
    glm::vec3 ComputeRespawnSafeSpot() const;
    // The chunk to respawn before; null only when the rider has entered no chunk and the level
    // has no start chunk.
    Chunk* GetClosestSafeChunk() const;
    // A negative time means ReviveInvincibleTime.
    void StartInvincibilityCounter(float time);
    // Debug command: what a successful revive video does.
    void ReviveNow();

    float ReviveInvincibleTime = 5.0f;

    ReviveHooks hooks;

private:
    CharacterController* Rider() const;
    Tween invincibility_;
};

}  // namespace vorlin
