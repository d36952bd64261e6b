#pragma once
// A spiked ball that slides back and forth along x or y (or stands still), an arrow showing where
// it goes. A ramp that touches it ices it over once: it stops and takes its iced colours, and it
// stays deadly. A same-level restart thaws it and sets it moving again.
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/Color.h"
#include "engine/tween/Tween.h"

namespace vorlin {

class GameObject;
class Material;
class SpriteRenderer;
struct AppearanceProbabilityRanges;

class MovingSpikeBall : public Component {
public:
    void Start() override;
    void Update() override;

    void Vorlin();
    void UnVorlin();

    bool IsFrozen() const { return _frozen; }
    // Its way, as the arrow shows it: the middle of the slide (it goes MoveAmount each side) and
    // its velocity now, in units a second (zero while it stands still or is iced).
    glm::vec2 SlideMiddle() const { return middle_; }
    glm::vec2 Velocity() const;

    float MoveAmount = 5.0f;
    float MoveDuration = 5.0f;
    GameObject* Direction = nullptr;
    bool MovingHorizontaly = false;
    bool MovingVerticaly = false;
    bool _goingLeft = false;
    bool _goingDown = false;
    bool CanVorlin = true;
    bool _frozen = false;
    Tween _movingTween, _rotateTween;
    // The recoloured parts: each material belongs to this ball alone.
    std::vector<std::shared_ptr<Material>> Spikes;
    std::shared_ptr<Material> Cylinder;
    SpriteRenderer* Arrow = nullptr;
    const ::vorlin::AppearanceProbabilityRanges* AppearanceProbabilityRanges = nullptr;
    float VorlinDuration = 0.8f;
    Color ArrowVorlinColor{0.8f, 0.95f, 1.0f, 1.0f};
    Color SpikeVorlinColor{0.75f, 0.93f, 1.0f, 1.0f};
    Color CylinderVorlinColor{0.45f, 0.78f, 0.98f, 1.0f};
    Color ArrowBaseColor{1.0f, 0.9f, 0.3f, 1.0f};
    Color SpikeBaseColor{0.92f, 0.93f, 0.96f, 1.0f};
    Color CylinderBaseColor{0.85f, 0.25f, 0.3f, 1.0f};

private:
    enum class Way { Left, Right, Down, Up };
    void Go(Way way);
    void PointArrow(Way way);
    void OnLegEnd(Way way);
    void TweenColours(const Color& spikes, const Color& body, const Color& arrow, float duration);
    Tween colourTween_;
    glm::vec2 middle_{0.0f};
    glm::vec2 heading_{0.0f};
    Color fromSpikes_, fromBody_, fromArrow_;
    Color toSpikes_, toBody_, toArrow_;
};

}  // namespace vorlin
