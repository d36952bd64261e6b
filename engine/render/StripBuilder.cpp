/*
 * Turns a row of points into a ribbon, with two vertices per point and two triangles per gap,
 * written straight into the mesh's own arrays.
 */
#include "engine/render/StripBuilder.h"

namespace vorlin {

bool BuildStrip(Mesh& mesh, std::span<const StripPoint> points, const glm::vec3& viewerPosition,
                bool perspective, const glm::vec3& facing) {
    auto& pos = mesh.MutableVertices();
    auto& col = mesh.MutableColors();
    auto& uv = mesh.MutableUVs();
    auto& idx = mesh.MutableTriangles(0);
    pos.clear();
    col.clear();
    uv.clear();
    idx.clear();
    mesh.MutableNormals().clear();
    if (points.size() < 2) {
        mesh.MarkChanged(kChannelAll);
        return false;
    }
    const size_t n = points.size();
    glm::vec3 lastUp(0, 1, 0);
    for (size_t i = 0; i < n; ++i) {
        const glm::vec3 p = points[i].position;
        // The tangent runs from the previous point to the next; an end point stands in for its
        // missing neighbour. Coinciding points give no direction, so x is used.
        glm::vec3 tangent = points[i < n - 1 ? i + 1 : i].position - points[i > 0 ? i - 1 : i].position;
        if (glm::dot(tangent, tangent) < 1e-12f) tangent = glm::vec3(1, 0, 0);
        const glm::vec3 view = perspective ? p - viewerPosition : facing;
        glm::vec3 up = glm::cross(view, tangent);
        const float len = glm::length(up);
        // Looking straight along the strip gives no sideways direction, so the last point's is
        // kept.
        up = len > 1e-9f ? up / len : lastUp;
        lastUp = up;
        const float h = points[i].width * 0.5f;
        pos.push_back(p - up * h);  // 2i: below
        pos.push_back(p + up * h);  // 2i + 1: above
        col.push_back(points[i].color);
        col.push_back(points[i].color);
        uv.push_back({points[i].u, 0.0f});
        uv.push_back({points[i].u, 1.0f});
        if (i + 1 < n) {
            const uint32_t b = uint32_t(2 * i);
            // For i = 1, b is 2 and the triangles are 2, 3, 5 and 2, 5, 4.
            for (uint32_t k : {b, b + 1, b + 3, b, b + 3, b + 2}) idx.push_back(k);
        }
    }
    mesh.MarkChanged(kChannelAll);
    return true;
}

}  // namespace vorlin
