#pragma once
// One zone of the tutorial level: a trigger area the rider runs into, a guide line that shows the
// stroke to draw (point 0 its start, point 1 its end) and a safe spot beyond the obstacle. Entering
// makes it the active zone (slow motion, only the guided stroke counts), plays its clip if it has
// one and then shows the line and the drawing hint; passing the safe spot prepares the next
// zone's clip, or finishes the tutorial after the last zone.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace vorlin {

class LineRenderer;
class Transform;
class TutorialManager;

class TutoZone : public Component {
public:
    TutorialManager* Manager = nullptr;  // the manager the zone was built under
    std::vector<Transform*> RampLineTransforms;
    Transform* SafeSpot = nullptr;
    std::vector<glm::vec3> _rampLinePoints;
    LineRenderer* lineRenderer = nullptr;
    std::string Clip;  // the zone's clip by name; empty for none
    bool RequirePerfectDrawing = false;
    int Index = -1;
    bool LastTuto = false;
    bool _triggered = false;
    bool _validated = false;
    bool _accepted = false;     // a stroke was accepted since the zone was entered
    bool _riderInside = false;  // the rider touched the area and the zone waits for it to stand
    int Rejections = 0;         // strokes refused since the zone was entered

    void Awake() override;
    void LateUpdate() override;
    void OnTriggerEnter2D(Collider2D& other) override;

    void Trigger();
    void ShowTutoUX();
    void Validate();
    // A refused stroke: the hint says so and shows again at once.
    void Reject();
    void Reset();

    // The stroke the zone asks for, in the world.
    glm::vec3 LineStart() const;
    glm::vec3 LineEnd() const;
    // Checks the safe spot against the rider's x (the per-frame step, here callable directly).
    void CheckSafeSpot(float riderX);
    // The stretch of the world the camera keeps in view while the zone is active: the rider's spot,
    // the guide line and the safe spot, each with the rider's height and a margin.
    void FramedArea(glm::vec2& min, glm::vec2& max) const;

private:
    void FrameHint();
    void ReleaseHint();
    bool framing_ = false;
};

}  // namespace vorlin
