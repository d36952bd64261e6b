#pragma once
// Flies its object from StartPos to a target in an arc: the horizontal approach starts slowly and
// the vertical one fast, so the pick-up rises first and then swings in. Runs late in the frame
// while enabled.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace vorlin {

class GameObject;
class Transform;

class Attractor : public Component {
public:
    void LateUpdate() override;

    // Ratio back to 0, one whole flight over `duration` seconds.
    void Init(float duration);
    // Stops the flight and forgets the target.
    void Reset();

    // The position for a ratio r between start and target (target.y raised by yOffset).
    static glm::vec3 Evaluate(const glm::vec3& start, const glm::vec3& target, float yOffset, float r);

    // The object flown to (held weakly: a target destroyed mid-flight stops the motion).
    Ref<GameObject> Target;
    void SetTarget(Transform* target);
    glm::vec3 StartPos{0.0f};
    float Ratio = 0.0f;
    float TimeScale = 1.0f;
    float YOffset = 0.0f;
};

}  // namespace vorlin
