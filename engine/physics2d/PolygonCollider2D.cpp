#include "engine/physics2d/PolygonCollider2D.h"

#include <algorithm>

namespace vorlin {

void PolygonCollider2D::SetPoints(std::span<const glm::vec2> points) {
    // The same outline again builds the same pieces.
    if (std::equal(points.begin(), points.end(), points_.begin(), points_.end())) return;
    points_.assign(points.begin(), points.end());
    ShapeChanged();
}

void PolygonCollider2D::BuildShape(ShapeSink2D& sink) const {
    if (!points_.empty()) sink.AddPolygon(points_);
}

}  // namespace vorlin
