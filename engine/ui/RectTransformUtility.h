#pragma once
// Conversions between the screen, UI rectangles and the 3D world.
//
// Screen points are physical pixels with the origin at the TOP left and y down, as the input
// and the cameras give them. Canvas-world points (where UI elements live) are the same pixels
// with the origin at the BOTTOM left and y up.
#include <optional>

#include <glm/glm.hpp>

namespace vorlin {

class Camera;
class RectTransform;

namespace RectTransformUtility {

glm::vec2 ScreenToCanvasPoint(glm::vec2 screen);
glm::vec2 CanvasToScreenPoint(glm::vec2 canvas);

// The point of the rectangle's plane under a canvas-world point, in its local space (pivot at
// the origin). False when the rectangle is seen edge on or is degenerate.
bool CanvasPointToLocalPoint(const RectTransform& rect, glm::vec2 canvasPoint, glm::vec2& local);
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, glm::vec2 screen, glm::vec2& local);
bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, glm::vec2 screen, glm::vec3& world);
bool RectangleContainsScreenPoint(const RectTransform& rect, glm::vec2 screen);

// Screen point of a world point: seen through camera, or a UI (canvas-world) point when camera
// is null.
glm::vec2 WorldToScreenPoint(const Camera* camera, const glm::vec3& world);
// The point of the plane z = planeZ under a screen point, seen through camera.
std::optional<glm::vec3> ScreenPointToWorldOnPlane(const Camera& camera, glm::vec2 screen,
                                                   float planeZ = 0.0f);

// Screen point of the rectangle's pivot.
glm::vec2 PivotScreenPoint(const RectTransform& rect);
// Where source's pivot lies in target's local space (to move one element onto another).
glm::vec2 PivotInLocalSpace(const RectTransform& source, const RectTransform& target);
// The anchored position that puts a child of parent (anchored at its centre, the default) on
// a screen point.
glm::vec2 ScreenPointToAnchoredPosition(const RectTransform& parent, glm::vec2 screen,
                                        glm::vec2 childAnchor = glm::vec2(0.5f));

}  // namespace RectTransformUtility
}  // namespace vorlin
