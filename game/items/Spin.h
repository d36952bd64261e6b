#pragma once
// The turn of a spinning pick-up: the local rotation of Euler angles (0, degrees, 0), with one
// sine and one cosine.
#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace vorlin {

inline glm::quat TurnAboutY(float degrees) {
    const float half = glm::radians(degrees) * 0.5f;
    return glm::quat(std::cos(half), 0.0f, std::sin(half), 0.0f);
}

}  // namespace vorlin
