/*
 * Describes a box to the shape sink as four corners around (0, 0).
 */
#include "engine/physics2d/BoxCollider2D.h"

#include <cmath>

namespace vorlin {

void BoxCollider2D::SetSize(const glm::vec2& size) {
    if (size == size_) return;
    size_ = size;
    ShapeChanged();
}

void BoxCollider2D::BuildShape(ShapeSink2D& sink) const {
    // Absolute values keep the corners counter-clockwise for negative sizes: (2, -4) gives 1 and
    // 2.
    const float hx = std::fabs(size_.x) * 0.5f, hy = std::fabs(size_.y) * 0.5f;
    const glm::vec2 corners[4] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
    sink.AddPolygon(corners);
}

}  // namespace vorlin
