#pragma once
// What level generation needs from the game controller. The controller's side is wired by
// GameControllerWorldHost; tests and tools use StandaloneWorldHost, which keeps the values itself.
#include <glm/glm.hpp>

#include "engine/core/Ref.h"

namespace vorlin {

class GameObject;
class Transform;
struct GpeTutorial;

class WorldHost {
public:
    virtual ~WorldHost() = default;

    virtual int LevelIdx() const = 0;
    virtual bool IsBonusLevel() const = 0;
    bool IsTutoLevel() const { return LevelIdx() == 0; }
    virtual int PlayerStartingFloor() const = 0;
    virtual int MiniWorldSize() const = 0;
    virtual bool GenerationByColumn() const = 0;
    virtual bool UseStartCamera() const = 0;
    // Parent of run-time objects (obstacles, items, old riders) cleared at each generation.
    virtual Transform* CleanRoot() = 0;
    // A same-level rebuild asked for by a failure or a restart.
    virtual bool CreateSameLevelRequested() const = 0;

    virtual void SetPlayerStartingFloor(int floor) = 0;
    virtual void SetMiniWorldSize(int size) = 0;
    virtual void SetGenerationByColumn(bool on) = 0;
    virtual void SetNewGpeTuto(const GpeTutorial* tuto) = 0;
    virtual const GpeTutorial* NewGpeTuto() const = 0;
    virtual void SetXBuildLimit(float x) = 0;

    // The per-level state cleared before a level is built.
    virtual void ResetLevelState(bool sameLevel) = 0;
    virtual void HideCollectiblesInLevel() = 0;
    virtual void ClearRamps() = 0;
    virtual void ClearPlayer() = 0;
    virtual void GeneratePlayer(const glm::vec3& position) = 0;
};

class StandaloneWorldHost : public WorldHost {
public:
    int LevelIdx() const override { return levelIdx; }
    bool IsBonusLevel() const override { return isBonusLevel; }
    int PlayerStartingFloor() const override { return playerStartingFloor; }
    int MiniWorldSize() const override { return miniWorldSize; }
    bool GenerationByColumn() const override { return generationByColumn; }
    bool UseStartCamera() const override { return true; }
    Transform* CleanRoot() override;
    bool CreateSameLevelRequested() const override { return false; }
    void SetPlayerStartingFloor(int floor) override { playerStartingFloor = floor; }
    void SetMiniWorldSize(int size) override { miniWorldSize = size; }
    void SetGenerationByColumn(bool on) override { generationByColumn = on; }
    void SetNewGpeTuto(const GpeTutorial* tuto) override { newGpeTuto = tuto; }
    const GpeTutorial* NewGpeTuto() const override { return newGpeTuto; }
    void SetXBuildLimit(float x) override { xBuildLimit = x; }
    void ResetLevelState(bool) override {}
    void HideCollectiblesInLevel() override {}
    void ClearRamps() override {}
    void ClearPlayer() override;
    void GeneratePlayer(const glm::vec3& position) override;

    int levelIdx = 0;
    bool isBonusLevel = false;
    int playerStartingFloor = 1;
    int miniWorldSize = -1;
    bool generationByColumn = true;
    const GpeTutorial* newGpeTuto = nullptr;
    float xBuildLimit = 0.0f;
    Ref<GameObject> cleanRoot;
    // Where the rider was last placed (no rider exists without the controller).
    glm::vec3 lastPlayerPosition{0.0f};
    int playersGenerated = 0;
};

}  // namespace vorlin
