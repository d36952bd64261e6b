#pragma once
// An axis-aligned box given by its centre and half-size.
#include <glm/glm.hpp>

#include <span>

namespace vorlin {

struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};

    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    glm::vec3 size() const { return extents * 2.0f; }
    void SetMinMax(const glm::vec3& mn, const glm::vec3& mx) {
        center = (mn + mx) * 0.5f;
        extents = (mx - mn) * 0.5f;
    }
    void Encapsulate(const glm::vec3& p) { SetMinMax(glm::min(min(), p), glm::max(max(), p)); }
    void Encapsulate(const Bounds& b) { SetMinMax(glm::min(min(), b.min()), glm::max(max(), b.max())); }
    bool Contains(const glm::vec3& p) const {
        return glm::all(glm::lessThanEqual(glm::abs(p - center), extents));
    }
    bool Intersects(const Bounds& b) const {
        return glm::all(glm::lessThanEqual(glm::abs(b.center - center), extents + b.extents));
    }
    // The box of the eight corners after an affine transform.
    Bounds Transformed(const glm::mat4& m) const;
    // The box of a set of points (empty at the origin for none).
    static Bounds FromPoints(std::span<const glm::vec3> points);
};

}  // namespace vorlin
