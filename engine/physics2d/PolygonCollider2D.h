#pragma once
// A polygon outline in the object's local space. Starts with no points (touching nothing); every
// SetPoints rebuilds the shape at once, reusing its storage. Outlines that cannot make a shape (fewer
// than three distinct points, zero area, all points on a line, NaN or infinite coordinates) leave
// the collider without a shape until a usable outline is set.
#include <algorithm>
#include <initializer_list>
#include <span>
#include <vector>

#include "engine/physics2d/Collider2D.h"

namespace vorlin {

class PolygonCollider2D : public Collider2D {
public:
    PolygonCollider2D() = default;

    std::span<const glm::vec2> points() const { return points_; }
    int pointCount() const { return int(points_.size()); }
    void SetPoints(std::span<const glm::vec2> points);
    // Room for outlines of up to count points, so that setting them later allocates nothing.
    void ReservePoints(int count) { points_.reserve(size_t(std::clamp(count, 0, 4096))); }
    void SetPoints(std::initializer_list<glm::vec2> points) {
        SetPoints(std::span<const glm::vec2>(points.begin(), points.size()));
    }

protected:
    void BuildShape(ShapeSink2D& sink) const override;

private:
    std::vector<glm::vec2> points_;
};

}  // namespace vorlin
