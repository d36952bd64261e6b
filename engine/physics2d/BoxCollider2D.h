#pragma once
// An axis-aligned box in the object's local space (turned and scaled with the object).
#include "engine/physics2d/Collider2D.h"

namespace vorlin {

class BoxCollider2D : public Collider2D {
public:
    BoxCollider2D() = default;
    explicit BoxCollider2D(const glm::vec2& size) : size_(size) {}

    const glm::vec2& size() const { return size_; }
    void SetSize(const glm::vec2& size);

protected:
    void BuildShape(ShapeSink2D& sink) const override;

private:
    glm::vec2 size_{1.0f, 1.0f};
};

}  // namespace vorlin
