/*
 * Turns a camera's transform and lens settings into view and projection matrices and converts
 * points between world, viewport and screen space. Cameras list themselves in a shared registry
 * while they exist, and main and AllCameras search it. Screen y runs down from the top while
 * viewport y runs up from 0 to 1, and the z of both is the distance ahead of the camera.
 */
#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/render/Texture.h"

namespace vorlin {

namespace {

std::vector<Camera*>& Registry() {
    // Never destroyed: components may be destroyed during static teardown.
    static auto* cameras = new std::vector<Camera*>();
    return *cameras;
}

}  // namespace

// The result counts in lengths of direction: from z = -10 looking along +z, the plane z = 0 is at
// t = 10. A parallel ray, even one lying in the plane, or a plane behind the origin gives nothing.
std::optional<float> Ray::IntersectPlane(const glm::vec3& point, const glm::vec3& normal) const {
    const float denom = glm::dot(direction, normal);
    if (std::abs(denom) < 1e-8f) return std::nullopt;
    const float t = glm::dot(point - origin, normal) / denom;
    if (t < 0.0f) return std::nullopt;
    return t;
}

std::optional<glm::vec3> Ray::IntersectPlaneZ(float planeZ) const {
    auto t = IntersectPlane(glm::vec3(0, 0, planeZ), glm::vec3(0, 0, 1));
    if (!t) return std::nullopt;
    glm::vec3 p = GetPoint(*t);
    p.z = planeZ;
    return p;
}

Camera::Camera() {
    Registry().push_back(this);
}

Camera::~Camera() {
    std::erase(Registry(), this);
}

void Camera::AllCameras(std::vector<Camera*>& out) {
    for (Camera* c : Registry())
        if (c->isActiveAndEnabled()) out.push_back(c);
}

// A tagged camera wins over an untagged one even if it draws to a texture; untagged ones count
// only without a target texture. The lowest depth wins, the earliest constructed on a tie, and
// null means none fits.
Camera* Camera::main() {
    Camera* tagged = nullptr;
    Camera* screen = nullptr;
    for (Camera* c : Registry()) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->gameObject().CompareTag("MainCamera")) {
            if (!tagged || c->depth < tagged->depth) tagged = c;
        } else if (!c->targetTexture && (!screen || c->depth < screen->depth)) {
            screen = c;
        }
    }
    return tagged ? tagged : screen;
}

glm::ivec2 Camera::TargetSize() const {
    if (targetTexture) return {targetTexture->width(), targetTexture->height()};
    return {Screen::width(), Screen::height()};
}

Rect Camera::pixelRect() const {
    const glm::vec2 size = glm::vec2(TargetSize());
    const float x0 = std::clamp(rect.x, 0.0f, 1.0f), y0 = std::clamp(rect.y, 0.0f, 1.0f);
    const float x1 = std::clamp(rect.x + rect.width, 0.0f, 1.0f),
                y1 = std::clamp(rect.y + rect.height, 0.0f, 1.0f);
    return Rect(x0 * size.x, y0 * size.y, std::max(x1 - x0, 0.0f) * size.x, std::max(y1 - y0, 0.0f) * size.y);
}

float Camera::aspect() const {
    const Rect r = pixelRect();
    return r.height > 0.0f ? r.width / r.height : 1.0f;
}

// Inverts the pose as the transposed rotation applied after the negated position, which leaves the
// object's scale out. A point 5 units ahead gets eye z = -5.
glm::mat4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    const glm::mat3 r = glm::mat3_cast(t.Rotation());
    glm::mat4 inv(glm::transpose(r));
    inv = inv * glm::translate(glm::mat4(1.0f), -t.Position());
    // The game's cameras look along +z; GL's eye space looks along -z.
    const glm::mat4 flip = glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1));
    return flip * inv;
}

// The clip distances are kept positive and apart so that neither matrix divides by zero.
// orthographicSize is half the view's height.
glm::mat4 Camera::projectionMatrix() const {
    const float a = aspect();
    const float n = std::max(nearClipPlane, 1e-4f);
    const float f = std::max(farClipPlane, n + 1e-3f);
    if (orthographic) {
        const float h = orthographicSize;
        return glm::ortho(-h * a, h * a, -h, h, n, f);
    }
    return glm::perspective(glm::radians(std::clamp(fieldOfView, 0.01f, 179.0f)), a, n, f);
}

// Behind a perspective camera w is negative, so x and y come out mirrored; check that the returned
// z is positive before using them.
glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    const glm::vec4 eye = worldToCameraMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = projectionMatrix() * eye;
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -eye.z};
}

// Undoes WorldToViewportPoint, building the eye-space point directly: at a 90 degree field of
// view, the top edge at distance 10 is 10 units up.
glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
    const float ndcX = viewport.x * 2.0f - 1.0f, ndcY = viewport.y * 2.0f - 1.0f, d = viewport.z;
    glm::vec3 eye;
    if (orthographic) {
        eye = {ndcX * orthographicSize * aspect(), ndcY * orthographicSize, -d};
    } else {
        const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
        eye = {ndcX * d * tanHalf * aspect(), ndcY * d * tanHalf, -d};
    }
    return glm::vec3(glm::inverse(worldToCameraMatrix()) * glm::vec4(eye, 1.0f));
}

// On a full target 960 pixels high, screen y = 240 is 720 from the bottom, so viewport y = 0.75.
glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& screen) const {
    const Rect r = pixelRect();
    const float h = float(TargetSize().y);
    const float yUp = h - screen.y;
    return {r.width > 0 ? (screen.x - r.x) / r.width : 0.0f, r.height > 0 ? (yUp - r.y) / r.height : 0.0f,
            screen.z};
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& viewport) const {
    const Rect r = pixelRect();
    const float h = float(TargetSize().y);
    return {r.x + viewport.x * r.width, h - (r.y + viewport.y * r.height), viewport.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

// The ray starts at the near clip distance, so lengths along it count from there, not from the
// camera. In perspective a second point one unit deeper gives the direction.
Ray Camera::ViewportPointToRay(const glm::vec2& viewport) const {
    const glm::vec3 nearPoint = ViewportToWorldPoint({viewport, nearClipPlane});
    Ray ray;
    if (orthographic) {
        ray.origin = nearPoint;
        ray.direction = glm::normalize(transform().Forward());
    } else {
        const glm::vec3 farPoint = ViewportToWorldPoint({viewport, nearClipPlane + 1.0f});
        ray.origin = nearPoint;
        ray.direction = glm::normalize(farPoint - nearPoint);
    }
    return ray;
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
    const glm::vec3 v = ScreenToViewportPoint({screen, 0.0f});
    return ViewportPointToRay({v.x, v.y});
}

std::optional<glm::vec3> Camera::ScreenToPlaneZ(const glm::vec2& screen, float planeZ) const {
    return ScreenPointToRay(screen).IntersectPlaneZ(planeZ);
}

}  // namespace vorlin
