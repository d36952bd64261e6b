/*
 * Describes itself to the shape sink as one circle centred on (0, 0).
 */
#include "engine/physics2d/CircleCollider2D.h"

namespace vorlin {

void CircleCollider2D::SetRadius(float radius) {
    if (radius == radius_) return;
    radius_ = radius;
    ShapeChanged();
}

void CircleCollider2D::BuildShape(ShapeSink2D& sink) const {
    sink.AddCircle({0.0f, 0.0f}, radius_);
}

}  // namespace vorlin
