/*
 * Moves a spiked ball along one axis by chaining tweened legs, and stops it when a ramp comes
 * near. Start picks a first way at random, each finished leg starts the next one, and the arrow is
 * turned when the ball turns. Update probes for ramps until the first hit, which pauses the
 * movement and fades the parts to their iced colours. Thawing resumes the paused tweens and fades
 * the colours back.
 */
#include "game/items/MovingSpikeBall.h"

#include <array>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/PhysicsLayers.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/items/ItemHooks.h"
#include "game/world/ObstacleTemplate.h"

namespace vorlin {

namespace {
constexpr float kRampProbeRadius = 1.5f;
}

void MovingSpikeBall::Start() {
    middle_ = glm::vec2(transform().Position());
    heading_ = glm::vec2(0.0f);
    // The placed obstacle's flags replace the component's own. If both axes are set, the
    // horizontal one wins.
    if (const auto* placed = gameObject().GetComponent<PlacedObstacle>()) {
        MovingHorizontaly = placed->MovingHorizontaly;
        MovingVerticaly = placed->MovingVerticaly;
    }
    if (MovingHorizontaly) {
        // The flag tells which way to turn after a leg to the right, so it starts as the opposite
        // of the first way. The first leg leaves from the middle and must turn back at its end;
        // with the flag the other way round, a second leg would carry the ball to twice
        // MoveAmount.
        _goingLeft = Random::value() > 0.5f;
        const Way first = _goingLeft ? Way::Right : Way::Left;
        Go(first);
        PointArrow(first);
    } else if (MovingVerticaly) {
        _goingDown = Random::value() > 0.5f;
        const Way first = _goingDown ? Way::Up : Way::Down;
        Go(first);
        PointArrow(first);
    } else if (Direction) {
        Direction->SetActive(false);
    }
}

// One leg covers MoveAmount from the current position, so the slide stays centred because each leg
// ends on its target.
void MovingSpikeBall::Go(Way way) {
    Transform& t = transform();
    const glm::vec3 p = t.Position();
    heading_ = way == Way::Left    ? glm::vec2(-1.0f, 0.0f)
               : way == Way::Right ? glm::vec2(1.0f, 0.0f)
               : way == Way::Down  ? glm::vec2(0.0f, -1.0f)
                                   : glm::vec2(0.0f, 1.0f);
    switch (way) {
        case Way::Left:
            _movingTween = Tweens::MoveX(t, p.x - MoveAmount, MoveDuration);
            break;
        case Way::Right:
            _movingTween = Tweens::MoveX(t, p.x + MoveAmount, MoveDuration);
            break;
        case Way::Down:
            _movingTween = Tweens::MoveY(t, p.y - MoveAmount, MoveDuration);
            break;
        case Way::Up:
            _movingTween = Tweens::MoveY(t, p.y + MoveAmount, MoveDuration);
            break;
    }
    _movingTween.SetEase(Ease::Linear).OnComplete([this, way] { OnLegEnd(way); });
}

void MovingSpikeBall::OnLegEnd(Way way) {
    // Two legs the same way pass the start; one leg back turns round at the far end.
    switch (way) {
        // With a middle at 0, a MoveAmount of 5 and a first leg to the right, the stops are 5, 0,
        // -5, 0 and 5 again. The flag flips at 0, where the ball carries on the same way and the
        // arrow needs no turn.
        case Way::Left:
            if (_goingLeft) {
                _goingLeft = false;
                Go(Way::Left);
            } else {
                Go(Way::Right);
                PointArrow(Way::Right);
            }
            break;
        case Way::Right:
            if (_goingLeft) {
                Go(Way::Left);
                PointArrow(Way::Left);
            } else {
                _goingLeft = true;
                Go(Way::Right);
            }
            break;
        case Way::Down:
            if (_goingDown) {
                _goingDown = false;
                Go(Way::Down);
            } else {
                Go(Way::Up);
                PointArrow(Way::Up);
            }
            break;
        case Way::Up:
            if (_goingDown) {
                Go(Way::Down);
                PointArrow(Way::Down);
            } else {
                _goingDown = true;
                Go(Way::Up);
            }
            break;
    }
}

glm::vec2 MovingSpikeBall::Velocity() const {
    // The zero duration test avoids a division by zero. Linear easing makes the speed constant
    // over a leg: 5 units in 5 seconds is 1 unit a second. The heading survives icing, so the same
    // velocity returns after a thaw.
    if (_frozen || MoveDuration <= 0.0f) return glm::vec2(0.0f);
    return heading_ * (MoveAmount / MoveDuration);
}

void MovingSpikeBall::PointArrow(Way way) {
    if (!Direction) return;
    float z = 0.0f;
    switch (way) {
        case Way::Left:
            z = 0.0f;
            break;
        case Way::Right:
            z = 180.0f;
            break;
        case Way::Up:
            z = -90.0f;
            break;
        case Way::Down:
            z = 90.0f;
            break;
    }
    // The earlier turn is ended first so that two tweens do not set the same angle.
    _rotateTween.Kill();
    _rotateTween = Tweens::LocalRotate(Direction->transform(), {0.0f, 0.0f, z}, 0.5f).SetEase(Ease::OutBack);
}

void MovingSpikeBall::Update() {
    if (!CanVorlin) return;
    std::array<Collider2D*, 8> hits{};
    const glm::vec3 p = transform().Position();
    const int n = Physics2D::OverlapCircle(glm::vec2(p), kRampProbeRadius, hits,
                                           PhysicsLayers::MaskOf(PhysicsLayers::kRamp));
    // One hit is enough, whichever ramp it is. Clearing CanVorlin ends the loop and stops the
    // probe in later frames.
    for (int i = 0; i < n && CanVorlin; ++i) {
        CanVorlin = false;
        Vorlin();
    }
}

void MovingSpikeBall::Vorlin() {
    _frozen = true;
    // Paused and not killed, so that UnVorlin can resume the leg from where it stopped, with its
    // end callback intact.
    _movingTween.Pause();
    _rotateTween.Pause();
    TweenColours(SpikeVorlinColor, CylinderVorlinColor, ArrowVorlinColor, VorlinDuration);
    SceneItemHooks().PlaySound("VorlinGPE", 0.1f, 1.0f);
}

void MovingSpikeBall::UnVorlin() {
    // RestartObstacle calls this on balls that were not iced too; they leave here without a colour
    // fade.
    if (!_frozen) return;
    _frozen = false;
    _movingTween.Play();
    _rotateTween.Play();
    TweenColours(SpikeBaseColor, CylinderBaseColor, ArrowBaseColor, 0.1f);
}

void MovingSpikeBall::TweenColours(const Color& spikes, const Color& body, const Color& arrow,
                                   float duration) {
    // Fades start from the colours shown now, so a thaw in the middle of icing does not jump. The
    // first spike stands for the others, and a missing part takes the target colour as its start.
    fromSpikes_ = Spikes.empty() || !Spikes.front() ? spikes : Spikes.front()->color();
    fromBody_ = Cylinder ? Cylinder->color() : body;
    fromArrow_ = Arrow ? Arrow->color : arrow;
    toSpikes_ = spikes;
    toBody_ = body;
    toArrow_ = arrow;
    colourTween_.Kill();
    // The callback reads the start and end colours from members through this, so the tween is
    // linked to the component.
    colourTween_ = Tweens::Value(0.0f, 1.0f, duration, [this](float t) {
                       for (auto& m : Spikes)
                           if (m) m->SetColor(Color::Lerp(fromSpikes_, toSpikes_, t));
                       if (Cylinder) Cylinder->SetColor(Color::Lerp(fromBody_, toBody_, t));
                       if (Arrow) Arrow->color = Color::Lerp(fromArrow_, toArrow_, t);
                   }).SetLink(*this);
}

}  // namespace vorlin
