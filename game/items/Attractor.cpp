/*
 * Moves an object along a curve whose end is read again from the target in each LateUpdate, so it
 * follows a moving target and stays on it once Ratio has reached 1.
 */
#include "game/items/Attractor.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace vorlin {

// At r = 0.25, x has covered 0.0625 of its way, z 0.25 and y already 0.5.
glm::vec3 Attractor::Evaluate(const glm::vec3& start, const glm::vec3& target, float yOffset, float r) {
    auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
    return {lerp(start.x, target.x, r * r), lerp(start.y, target.y + yOffset, std::sqrt(std::max(r, 0.0f))),
            lerp(start.z, target.z, r)};
}

void Attractor::LateUpdate() {
    GameObject* target = Target.Get();
    if (!target) return;
    transform().SetPosition(Evaluate(StartPos, target->transform().Position(), YOffset, Ratio));
    Ratio = std::min(1.0f, Ratio + Time::deltaTime() * TimeScale);
}

void Attractor::Init(float duration) {
    Ratio = 0.0f;
    // A duration of zero or less falls back to a flight of one second.
    TimeScale = duration > 0.0f ? 1.0f / duration : 1.0f;
}

void Attractor::Reset() {
    SetEnabled(false);
    Target.Reset();
}

void Attractor::SetTarget(Transform* target) {
    Target = target ? &target->gameObject() : nullptr;
}

}  // namespace vorlin
