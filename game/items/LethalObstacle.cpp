/*
 * Handles the rider touching a deadly trigger. Once the touch is found to count, it spawns a short
 * effect, logs the death and takes one of two ways: a normal level is failed, while the tutorial
 * moves the rider back and clears the ramps. The first death in a normal level is also noted in
 * the save.
 */
#include "game/items/LethalObstacle.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "game/character/PlayerController.h"
#include "game/core/GameController.h"
#include "game/items/ItemHooks.h"
#include "game/items/ObstacleBehaviour.h"
#include "game/items/RiderContact.h"
#include "game/services/TrackingManager.h"

namespace vorlin {

namespace {
constexpr float kTutoRespawnOffset = 2.5f;
}

void LethalObstacle::OnTriggerEnter2D(Collider2D& other) {
    PlayerController* rider = PlayerRiderOf(other);
    GameController* gc = GameController::Instance;
    if (!rider || rider->IsInvicible || !gc || !gc->IsLevelPlaying || !gc->GameSave()) return;

    const glm::vec3 at = rider->transform().Position();
    const glm::vec3 angles = rider->transform().LocalEulerAngles();
    // The effect keeps the rider's x and y angles but takes a fixed z of -30, whatever the slope.
    GameObject* fx = scene().Instantiate(FX_Spike ? *FX_Spike : SpikeHitEffectTemplate(), at,
                                         EulerDegrees({angles.x, angles.y, -30.0f}));
    // Two seconds outlast the built-in effect, which emits for 0.5 and whose particles live at
    // most 0.7.
    Tweens::DelayedCall(2.0f, [fx] { fx->scene().Destroy(fx); }).SetLink(*fx);

    TrackingManager::LogAppEvent("playerDied", std::nullopt, {{"Reason", GPEName}});
    VorlinSave& s = gc->Save();
    if (!gc->IsTutoLevel()) {
        rider->Die();
        gc->LevelFailed();
        // The flag is cleared in the save itself and then stored; otherwise the next death would
        // log firstDeath again.
        if (s.NeverDied) {
            TrackingManager::LogAppEvent("firstDeath", float(s.LevelIdx), {{"Level", s.LevelIdx}});
            s.NeverDied = false;
            gc->SaveGame();
        }
        return;
    }
    // The tutorial never ends on spikes: back before the zone, ramps gone.
    TrackingManager::LogAppEvent("tutoFailed", std::nullopt,
                                 {{"TutoIndex", SceneItemHooks().CurrentTutoIndex()}});
    SceneItemHooks().ResetPreviousTutoZone();
    const std::optional<glm::vec3> zone = SceneItemHooks().LastTutoZonePosition();
    // A zone at x 40 gives a respawn at x 37.5 with the same y and z. Without a zone the rider's
    // last safe spot is used.
    const glm::vec3 respawn = zone ? *zone - glm::vec3(kTutoRespawnOffset, 0.0f, 0.0f) : rider->LastSafeSpot;
    SceneItemHooks().RespawnPlayer(respawn, false, false);
    gc->ClearRamps();
}

}  // namespace vorlin
