#pragma once
// Picks the look of the level: the mini world's (level / MiniWorldSize, in the order of Sets,
// starting over after the last), the bonus set on a bonus level, or a debug override for one
// generation. Applying a look swaps the materials of everything in the scene that carries the
// reference look, replaces the decor pieces, adds the sky object and sets the sky box and fog.
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"

namespace vorlin {

class Environment;
class Material;

class EnvironmentsManager : public Component {
public:
    static inline EnvironmentsManager* Instance = nullptr;
    static constexpr const char* kEnvironmentIdKey = "EnvironmentID";

    int CurrentIndex = 0;
    Environment* ReferenceSet = nullptr;
    Environment* BonusSet = nullptr;
    std::vector<Environment*> Sets;  // must not be empty (the colour tool edits them in place)
    // More materials the scene's templates carry for the platform tops and sides (the ground
    // floor's blocks): they take the look's CubeTop and CubeSide too.
    std::vector<std::shared_ptr<Material>> MoreCubeTops, MoreCubeSides;
    std::unordered_map<const Material*, std::shared_ptr<Material>> _selectedSetDictionary;

    // The look shown since the last application, and whether it was the bonus set.
    Environment* Applied() const { return applied_; }
    bool AppliedBonus() const { return applied_ && applied_ == BonusSet; }
    int AppliedIndex() const;

    void Awake() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    // The level generation's call: the override when one is set, the bonus set on a bonus level,
    // otherwise the set of the mini world; the override is used once.
    void SetEnvironmentForLevel(int worldIndex, bool bonusLevel);
    void SetEnvironment(int idx, Environment* overrideEnv);
    void SetEnvironment(Environment& set);
    // Debug: shows Sets[idx] on a regeneration of the current level.
    void SetEnvironementTest(int idx);

    Environment* OverrideENV = nullptr;

    // "EnvironmentID" waiting for its write: the store writes its file (and waits for the disk) on
    // every change, so a level build leaves it to the next frame, or to the quit or pause path.
    bool EnvironmentIdPending() const { return pendingId_; }
    void WritePendingEnvironmentId();

private:
    Environment* applied_ = nullptr;
    bool pendingId_ = false;
    int pendingIdValue_ = 0;
};

}  // namespace vorlin
