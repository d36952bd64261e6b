/*
 * Puts the rider back into the level after a failure. Revive looks for a safe chunk among those
 * the rider entered, has RespawnPlayer replace the player object there, then resets the camera,
 * clears the ramps and starts the revive sequence. RespawnPlayer also handles respawns that are no
 * revive, which leave the rider idle or walking.
 */
#include "game/core/Revive.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/debug/CommandRegistry.h"
#include "engine/tween/Tweens.h"
#include "game/camera/CameraRig.h"
#include "game/character/CharacterController.h"
#include "game/core/FrameLoop.h"
#include "game/core/GameController.h"
#include "game/core/GameHooks.h"
#include "game/world/Chunk.h"
#include "game/world/WorldBuilder.h"

namespace vorlin {

void ReviveController::Awake() {
    Instance = this;
    CommandRegistry::Instance().Add(this, "ReviveNow", [this] { ReviveNow(); });
}

void ReviveController::OnDestroy() {
    CommandRegistry::Instance().UnregisterAll(this);
    invincibility_.Kill();
    if (Instance == this) Instance = nullptr;
}

CharacterController* ReviveController::Rider() const {
    GameController* gc = GameController::Instance;
    GameObject* go = gc ? gc->playerReference.Get() : nullptr;
    return go ? go->GetComponent<CharacterController>() : nullptr;
}

void ReviveController::Revive() {
    GameController* gc = GameController::Instance;
    if (!gc) return;
    hooks.PlaySound("RestartTimer", 0.5f, 1.0f);
    // The spot is computed before the respawn because it comes from the old rider's LastChunks,
    // and GeneratePlayer replaces that rider.
    RespawnPlayer(ComputeRespawnSafeSpot(), true, false);
    if (CameraRig* rig = CameraRig::Instance()) rig->GoToGameMode(0.0f);
    gc->ClearRamps();
    // The failure asked for the same level to be built again; the run now goes on instead, and
    // its success must lead to the next level, not to a rebuild of this one.
    gc->CreateSameLevel = false;
    ControllerHooks().StartReviveSequence();
}

void ReviveController::ReviveNow() {
    hooks.CloseRevivePrompt();
    Revive();
}

Chunk* ReviveController::GetClosestSafeChunk() const {
    const CharacterController* rider = Rider();
    WorldBuilder* wb = WorldBuilder::Instance;
    if (!wb) return nullptr;
    const ChunkGrid& grid = wb->_curChunks;
    Chunk* newest = nullptr;
    if (rider) {
        // Goes from the chunk entered last back to the oldest, testing for each its own column and
        // the one before it. Column 5 tests 5 and 4, column 1 tests only itself, and column 0
        // tests nothing because the lower bound is excluded. The newest chunk that still exists is
        // kept as the fallback.
        for (auto it = rider->LastChunks.rbegin(); it != rider->LastChunks.rend(); ++it) {
            Chunk* chunk = it->Get();
            if (!chunk) continue;
            if (!newest) newest = chunk;
            const int f = chunk->FloorNumber, c = chunk->ColumnNumber;
            for (int j = c; j > std::max(0, c - 2); --j) {
                Chunk* k = WorldBuilder::SafeGetChunk(grid, f, j);
                if (!k) continue;
                if (k->SafeSpot) return k;
                // Over an empty chunk the floor below may hold the safe spot. On floor 0 the
                // lookup repeats the same chunk, which was just found not to be one.
                if (k->IsEmpty) {
                    Chunk* below = WorldBuilder::SafeGetChunk(grid, std::max(0, f - 1), j);
                    if (below && below->SafeSpot) return below;
                }
            }
        }
    }
    // A rider that entered no chunk yet comes back where the level starts.
    return newest ? newest : wb->StartChunk();
}

glm::vec3 ReviveController::ComputeRespawnSafeSpot() const {
    // Lands 4 units before the chunk's position along x: a chunk at 50 gives 46, which
    // RespawnPlayer counts as column 4.
    if (const Chunk* chunk = GetClosestSafeChunk()) return chunk->Position() - glm::vec3(4.0f, 0.0f, 0.0f);
    const CharacterController* rider = Rider();
    return rider ? rider->transform().Position() : glm::vec3(0.0f);
}

void ReviveController::RespawnPlayer(const glm::vec3& playerPos, bool revive, bool inMenu) {
    GameController* gc = GameController::Instance;
    if (!gc) return;
    // Held here because GeneratePlayer changes playerReference, and the old object still has to be
    // put away below.
    Ref<GameObject> old = gc->playerReference;
    gc->GeneratePlayer(playerPos);
    CharacterController* rider = Rider();
    if (rider) {
        rider->ChunkIndex = int(std::floor(playerPos.x / 10.0f));
        rider->Init(false);
    }
    if (gc->GenerationByColumn && !gc->IsTutoLevel() && !inMenu)
        if (WorldBuilder* wb = WorldBuilder::Instance) {
            // Columns are 10 units wide, so x = 46 gives column 4 and switches on 3 to 5; the
            // checks below drop neighbours beyond either end of the level.
            const int column = int(std::floor(playerPos.x / 10.0f));
            for (int c = column - 1; c <= column + 1; ++c)
                if (c >= 0 && size_t(c) < wb->Columns.size())
                    if (GameObject* col = wb->Columns[size_t(c)].Get()) col->SetActive(true);
        }
    // Skipped when the player object is still the same one, which would otherwise be switched off.
    if (GameObject* o = old.Get(); o && o != gc->playerReference.Get()) {
        if (gc->CleanRoot) o->transform().SetParent(&gc->CleanRoot->transform(), true);
        o->SetActive(false);
    }
    if (!rider) return;
    if (revive)
        rider->OnRevive();
    else
        rider->SetState(inMenu ? CharacterState::Idle : CharacterState::Walking);
    if (hooks.IsShopOpen()) rider->transform().SetEulerAngles({0.0f, 0.0f, 12.0f});
}

void ReviveController::StartInvincibilityCounter(float time) {
    CharacterController* rider = Rider();
    if (!rider) return;
    // A negative time selects ReviveInvincibleTime.
    if (time < 0.0f) time = ReviveInvincibleTime;
    rider->IsInvicible = true;
    // An earlier countdown would end the new one too soon. The callback holds a plain pointer to
    // the rider, so the tween is linked to that rider rather than to this controller.
    invincibility_.Kill();
    invincibility_ = Tweens::DelayedCall(time, [rider] {
                         rider->IsInvicible = false;
                         rider->ToggleBoostVisuals(false);
                     }).SetLink(*rider);
}

}  // namespace vorlin
