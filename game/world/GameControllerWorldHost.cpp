/*
 * Lets level generation read and change the game controller through the WorldHost interface. Each
 * call looks the controller up again, so getters fall back to fixed defaults and setters that only
 * forward do nothing while there is none. MakeGameControllerWorldHost picks between this host and
 * the standalone one.
 */
#include "game/world/GameControllerWorldHost.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/core/FrameLoop.h"
#include "game/core/GameController.h"
#include "game/core/GameHooks.h"
#include "game/world/TutoZone.h"
#include "game/world/WorldHost.h"

namespace vorlin {
namespace {

class GameControllerWorldHost : public WorldHost {
public:
    static GameController* gc() { return GameController::Instance; }

    int LevelIdx() const override {
        GameController* c = gc();
        // Without a controller or a save, generation runs as for level index 0.
        return c && c->GameSave() ? c->GameSave()->LevelIdx : 0;
    }
    bool IsBonusLevel() const override { return gc() && gc()->IsBonusLevel; }
    int PlayerStartingFloor() const override { return gc() ? gc()->PlayerStartingFloor : 1; }
    // The fallback is below 1, which LookUpAppearance treats as every level being in mini world 0.
    int MiniWorldSize() const override { return gc() ? gc()->MiniWorldSize : -1; }
    bool GenerationByColumn() const override { return gc() ? gc()->GenerationByColumn : true; }
    bool UseStartCamera() const override { return gc() ? gc()->UseStartCamera : true; }
    Transform* CleanRoot() override {
        GameController* c = gc();
        // May be null, in which case PlaceObstacle hands a null parent to Instantiate.
        return c && c->CleanRoot ? &c->CleanRoot->transform() : nullptr;
    }
    bool CreateSameLevelRequested() const override { return gc() && gc()->CreateSameLevel; }
    void SetPlayerStartingFloor(int floor) override {
        if (gc()) gc()->PlayerStartingFloor = floor;
    }
    void SetMiniWorldSize(int size) override {
        if (gc()) gc()->MiniWorldSize = size;
    }
    void SetGenerationByColumn(bool on) override {
        if (gc()) gc()->GenerationByColumn = on;
    }
    void SetNewGpeTuto(const GpeTutorial* tuto) override {
        // Kept here as well, so NewGpeTuto still answers when no controller exists. Only the
        // pointer is held, so the tutorial must outlive its use.
        newGpeTuto_ = tuto;
        if (gc()) gc()->NewGpeTuto = tuto;
    }
    const GpeTutorial* NewGpeTuto() const override { return newGpeTuto_; }
    void SetXBuildLimit(float) override {}
    // The items' own state (keys, coins, power-up flags) is reset by the items around generation.
    void ResetLevelState(bool) override {
        // Play is stopped and the end flag cleared on whichever of the two objects exists; the
        // item hook runs regardless.
        if (GameController* c = gc()) c->IsLevelPlaying = false;
        if (FrameLoop* loop = FrameLoop::Instance) loop->EndReached = false;
        ControllerHooks().ResetItemState();
    }
    void HideCollectiblesInLevel() override {
        if (gc()) gc()->HideCollectiblesInLevel();
    }
    void ClearRamps() override {
        if (gc()) gc()->ClearRamps();
    }
    void ClearPlayer() override {
        if (gc()) gc()->ClearPlayer();
    }
    void GeneratePlayer(const glm::vec3& position) override {
        if (gc()) gc()->GeneratePlayer(position);
    }

private:
    const GpeTutorial* newGpeTuto_ = nullptr;
};

}  // namespace

// The choice is made once: a controller created later does not replace a standalone host already
// handed out.
std::unique_ptr<WorldHost> MakeGameControllerWorldHost() {
    if (GameController::Instance) return std::make_unique<GameControllerWorldHost>();
    return std::make_unique<StandaloneWorldHost>();
}

}  // namespace vorlin
