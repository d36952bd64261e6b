/*
 * Converts points between the screen, canvas-world space and a rectangle's local space. Screen
 * points are first flipped to y up, then CanvasPointToLocalPoint projects them onto the
 * rectangle's plane; the hit test and the anchored position build on that result. Nothing is
 * stored here, but reading a rectangle's matrix brings its layout up to date.
 */
#include "engine/ui/RectTransformUtility.h"

#include <cmath>

#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

namespace vorlin::RectTransformUtility {

glm::vec2 ScreenToCanvasPoint(glm::vec2 screen) {
    return {screen.x, float(Screen::height()) - screen.y};
}
glm::vec2 CanvasToScreenPoint(glm::vec2 canvas) {
    return {canvas.x, float(Screen::height()) - canvas.y};
}

bool CanvasPointToLocalPoint(const RectTransform& rect, glm::vec2 canvasPoint, glm::vec2& local) {
    const glm::mat4& m = rect.LocalToWorld();
    // The overlay view looks straight along +z: cast that ray onto the rectangle's plane.
    const glm::vec3 origin(m[3]);
    // The cross product of the matrix's x and y axes. It is left unnormalised: its length cancels
    // out in t, and the edge-on test is scaled by it.
    const glm::vec3 normal = glm::cross(glm::vec3(m[0]), glm::vec3(m[1]));
    const float length = glm::length(normal);
    // Written as !(length > ...) so that NaN fails as well as a zero scale.
    if (!(length > 1e-20f) || std::fabs(normal.z) < 1e-6f * length) return false;
    const glm::vec3 rayOrigin(canvasPoint, 0.0f);
    const float t = glm::dot(origin - rayOrigin, normal) / normal.z;
    const glm::vec3 hit = rayOrigin + glm::vec3(0, 0, t);
    const glm::vec4 l = glm::inverse(m) * glm::vec4(hit, 1.0f);
    local = glm::vec2(l);
    // A zero z scale can pass the tests above yet makes the matrix singular; this check rejects
    // the non-finite result, with local already written.
    return std::isfinite(local.x) && std::isfinite(local.y);
}

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, glm::vec2 screen, glm::vec2& local) {
    return CanvasPointToLocalPoint(rect, ScreenToCanvasPoint(screen), local);
}

bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, glm::vec2 screen, glm::vec3& world) {
    glm::vec2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screen, local)) return false;
    world = glm::vec3(rect.LocalToWorld() * glm::vec4(local, 0.0f, 1.0f));
    return true;
}

bool RectangleContainsScreenPoint(const RectTransform& rect, glm::vec2 screen) {
    glm::vec2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screen, local)) return false;
    const Rect r = rect.rect();
    // Tested in local space, so rotation and scale are accounted for; points on the edges count as
    // inside.
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

glm::vec2 WorldToScreenPoint(const Camera* camera, const glm::vec3& world) {
    if (!camera) return CanvasToScreenPoint(glm::vec2(world));
    return glm::vec2(camera->WorldToScreenPoint(world));
}

std::optional<glm::vec3> ScreenPointToWorldOnPlane(const Camera& camera, glm::vec2 screen, float planeZ) {
    return camera.ScreenToPlaneZ(screen, planeZ);
}

glm::vec2 PivotScreenPoint(const RectTransform& rect) {
    return CanvasToScreenPoint(glm::vec2(rect.WorldPivot()));
}

// An edge-on or flat target leaves local at zero, which is the target's own pivot.
glm::vec2 PivotInLocalSpace(const RectTransform& source, const RectTransform& target) {
    glm::vec2 local(0.0f);
    CanvasPointToLocalPoint(target, glm::vec2(source.WorldPivot()), local);
    return local;
}

glm::vec2 ScreenPointToAnchoredPosition(const RectTransform& parent, glm::vec2 screen,
                                        glm::vec2 childAnchor) {
    glm::vec2 local(0.0f);
    ScreenPointToLocalPointInRectangle(parent, screen, local);
    const Rect r = parent.rect();
    // With a 400 x 200 parent, pivot 0.5 and child anchor (0, 0), the anchor point is (-200,
    // -100), so a hit on the parent's centre returns (200, 100).
    const glm::vec2 anchorPoint(r.xMin() + r.width * childAnchor.x, r.yMin() + r.height * childAnchor.y);
    return local - anchorPoint;
}

}  // namespace vorlin::RectTransformUtility
