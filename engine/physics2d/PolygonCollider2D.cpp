#include "engine/physics2d/PolygonCollider2D.h"

namespace vorlin {

void PolygonCollider2D::SetPoints(std::span<const glm::vec2> points) {
    points_.assign(points.begin(), points.end());
    ShapeChanged();
}

void PolygonCollider2D::BuildShape(ShapeSink2D& sink) const {
    if (!points_.empty()) sink.AddPolygon(points_);
}

}  // namespace vorlin
