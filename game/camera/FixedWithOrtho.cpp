/*
 * Fits an orthographic camera's size to the screen's aspect, and turns objects to face the rig's
 * camera.
 */
#include "game/camera/FixedWithOrtho.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraRig.h"

namespace vorlin {

void FixedWithOrtho::UpdateSize() {
    _cam = gameObject().GetComponent<Camera>();
    if (!_cam) return;
    const float w = ScreenWidth();
    if (w <= 0.0f) return;
    // With the defaults this is 960 / 540 * 10, about 17.8; a taller screen raises the size in
    // proportion.
    _cam->orthographicSize = (ScreenHeight() / w) * OthographicWidth;
}

void CameraFacing::Update() {
    CameraRig* rig = CameraRig::Instance();
    if (!rig || !rig->Camera) return;
    const glm::vec3 eye = rig->Camera->transform().Position();
    const glm::vec3 pos = transform().Position();
    const glm::vec3 forward = eye - pos;
    // At the camera's own position there is no direction to normalize, so the old rotation stays.
    if (glm::length(forward) < 1e-6f) return;
    const glm::vec3 f = glm::normalize(forward);
    glm::vec3 up(0.0f, 1.0f, 0.0f);
    // When f is almost vertical, its cross product with world up nearly vanishes, so z stands in.
    if (std::fabs(glm::dot(f, up)) > 0.999f) up = glm::vec3(0.0f, 0.0f, 1.0f);
    // Forward is +z for our objects: build the rotation whose z axis points at the camera.
    const glm::vec3 right = glm::normalize(glm::cross(up, f));
    const glm::vec3 trueUp = glm::cross(f, right);
    const glm::mat3 basis(right, trueUp, f);
    transform().SetRotation(glm::quat_cast(basis));
}

}  // namespace vorlin
