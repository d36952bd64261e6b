#pragma once
// A circle in the object's local space; its radius grows with the larger of the x and y world scales.
#include "engine/physics2d/Collider2D.h"

namespace vorlin {

class CircleCollider2D : public Collider2D {
public:
    CircleCollider2D() = default;
    explicit CircleCollider2D(float radius) : radius_(radius) {}

    float radius() const { return radius_; }
    void SetRadius(float radius);

protected:
    void BuildShape(ShapeSink2D& sink) const override;

private:
    float radius_ = 0.5f;
};

}  // namespace vorlin
