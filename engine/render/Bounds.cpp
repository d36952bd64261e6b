#include "engine/render/Bounds.h"

namespace vorlin {

Bounds Bounds::Transformed(const glm::mat4& m) const {
    // Centre moves with the matrix; half-sizes grow by the absolute rotation-scale part.
    Bounds out;
    out.center = glm::vec3(m * glm::vec4(center, 1.0f));
    const glm::mat3 a(glm::abs(glm::vec3(m[0])), glm::abs(glm::vec3(m[1])), glm::abs(glm::vec3(m[2])));
    out.extents = a * extents;
    return out;
}

Bounds Bounds::FromPoints(std::span<const glm::vec3> points) {
    Bounds b;
    if (points.empty()) return b;
    glm::vec3 mn = points[0], mx = points[0];
    for (const glm::vec3& p : points) {
        mn = glm::min(mn, p);
        mx = glm::max(mx, p);
    }
    b.SetMinMax(mn, mx);
    return b;
}

}  // namespace vorlin
