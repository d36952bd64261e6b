#pragma once
// A pendulum hanging under a floor, its head a boulder or a ball of spikes, swinging between
// -45 and +45 degrees. A ramp that touches the head either stops the swing until the level is
// restarted (CanVorlin) or is smashed by it.
#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

namespace vorlin {

class Transform;
struct AppearanceProbabilityRanges;

class BalancingBoulder : public Component {
public:
    void Start() override;
    void Update() override;

    // Resumes a stopped swing.
    void RestartMovement();
    bool IsSwinging() const { return _movingTween.IsPlaying(); }

    Transform* AxeRoot = nullptr;
    float MoveDuration = 5.0f;
    Transform* SphereOrigin = nullptr;
    bool CanVorlin = true;
    Tween _movingTween;
    const ::vorlin::AppearanceProbabilityRanges* AppearanceProbabilityRanges = nullptr;

private:
    void Swing(bool left);
};

}  // namespace vorlin
