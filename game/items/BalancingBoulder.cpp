/*
 * Swings a pendulum by chaining tweens: each finished leg starts the next one to the other side.
 * Meanwhile Update probes for ramps around the head and either pauses the current leg or blows the
 * ramps up, depending on CanVorlin.
 */
#include "game/items/BalancingBoulder.h"

#include <array>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/PhysicsLayers.h"
#include "engine/tween/Tweens.h"
#include "game/items/ItemHooks.h"
#include "game/ramps/Ramp.h"

namespace vorlin {

namespace {
constexpr float kRampProbeRadius = 1.5f;
constexpr float kSwingAngle = 45.0f;
}  // namespace

void BalancingBoulder::Start() {
    Swing(Random::value() > 0.5f);
}

void BalancingBoulder::Swing(bool left) {
    if (!AxeRoot) return;
    // The new leg replaces the finished one in _movingTween, so pausing and resuming act on the
    // current leg.
    _movingTween =
        Tweens::LocalRotate(*AxeRoot, {0.0f, 0.0f, left ? -kSwingAngle : kSwingAngle}, MoveDuration)
            .SetEase(Ease::InOutQuad)
            .OnComplete([this, left] { Swing(!left); });
}

void BalancingBoulder::Update() {
    if (!SphereOrigin) return;
    std::array<Collider2D*, 8> hits{};
    const glm::vec3 p = SphereOrigin->Position();
    const int n = Physics2D::OverlapCircle(glm::vec2(p), kRampProbeRadius, hits,
                                           PhysicsLayers::MaskOf(PhysicsLayers::kRamp));
    for (int i = 0; i < n; ++i) {
        if (CanVorlin) {
            // A paused leg never completes, so no further leg starts until RestartMovement plays
            // it on from the same angle.
            _movingTween.Pause();
            continue;
        }
        Ramp* ramp = hits[size_t(i)]->gameObject().GetComponentInParent<Ramp>();
        if (!ramp || ramp->Destroyed || ramp->Unbreakable) continue;
        ramp->Explode();
        SceneItemHooks().PlaySoundOnce("IceBreak", 0.2f, Random::Range(0.7f, 0.9f), 0.5f);
    }
}

void BalancingBoulder::RestartMovement() {
    // Only a paused tween is resumed; without AxeRoot there is no leg to play.
    if (_movingTween.IsActive() && !_movingTween.IsPlaying()) _movingTween.Play();
}

}  // namespace vorlin
