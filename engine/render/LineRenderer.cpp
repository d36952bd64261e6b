/*
 * Turns a list of points into a ribbon mesh that is rebuilt for each view. PrepareForView measures
 * the line, gives each point a width and colour by its distance along it, and passes the strip to
 * BuildStrip with the viewer in the points' own space. It must run before DrawMesh, which returns
 * the mesh or null according to the outcome of the last build. DrawMatrix then places the mesh,
 * and has to agree with the space the points are in.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/StripBuilder.h"

namespace vorlin {

LineRenderer::LineRenderer() : mesh_("line") {}
LineRenderer::~LineRenderer() = default;

void LineRenderer::SetPositionCount(int count) {
    // A negative count empties the line. Existing points are kept and added ones start at the
    // origin.
    points_.resize(size_t(std::max(count, 0)), glm::vec3(0.0f));
}

void LineRenderer::SetPosition(int index, const glm::vec3& p) {
    if (index >= 0 && size_t(index) < points_.size()) points_[size_t(index)] = p;
}

glm::vec3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && size_t(index) < points_.size() ? points_[size_t(index)] : glm::vec3(0.0f);
}

void LineRenderer::SetPositions(std::span<const glm::vec3> points) {
    points_.assign(points.begin(), points.end());
}

glm::mat4 LineRenderer::DrawMatrix() const {
    return useWorldSpace ? glm::mat4(1.0f) : transform().LocalToWorld();
}

Bounds LineRenderer::worldBounds() {
    Bounds b = Bounds::FromPoints(points_);
    // Grows the box by half of the larger width, since the ribbon extends that far to either side
    // of the points. This happens before the transform, so an object's scale applies to the width
    // as well.
    b.extents += glm::vec3(std::max(startWidth, endWidth) * widthMultiplier * 0.5f);
    return useWorldSpace ? b : b.Transformed(transform().LocalToWorld());
}

void LineRenderer::PrepareForView(const RenderView& view) {
    // Kept between calls to reuse its memory, so it must be cleared first.
    static thread_local std::vector<StripPoint> strip;
    strip.clear();
    const size_t n = points_.size();
    if (n < 2) {
        empty_ = true;
        return;
    }
    float total = 0.0f;
    for (size_t i = 1; i < n; ++i) total += glm::distance(points_[i - 1], points_[i]);
    if (loop) total += glm::distance(points_[n - 1], points_[0]);
    // A loop visits the first point again at the end to close the ribbon.
    const size_t count = loop ? n + 1 : n;
    float along = 0.0f;
    for (size_t i = 0; i < count; ++i) {
        const glm::vec3& p = points_[i % n];
        if (i > 0) along += glm::distance(points_[(i - 1) % n], p);
        // Segments of length 3 and 1 give t = 0, 0.75 and 1. If all points coincide the length is
        // 0, and t falls back to the point's index to avoid dividing by zero.
        const float t = total > 0.0f ? along / total : float(i) / float(count - 1);
        strip.push_back({p, (startWidth + (endWidth - startWidth) * t) * widthMultiplier,
                         Color::LerpUnclamped(startColor, endColor, t), t});
    }
    // The viewer and facing in the space the points are in.
    glm::vec3 viewer = view.position, facing = view.forward;
    bool perspective = !view.orthographic;
    if (alignment == LineAlignment::TransformZ) {
        facing = useWorldSpace ? transform().Forward() : glm::vec3(0, 0, 1);
        perspective = false;
    } else if (!useWorldSpace) {
        // The position uses w = 1 and the direction w = 0, so that translation moves the viewer
        // but not the facing.
        const glm::mat4 toLocal = transform().WorldToLocal();
        viewer = glm::vec3(toLocal * glm::vec4(view.position, 1.0f));
        facing = glm::vec3(toLocal * glm::vec4(view.forward, 0.0f));
    }
    empty_ = !BuildStrip(mesh_, strip, viewer, perspective, facing);
}

Mesh* LineRenderer::DrawMesh() {
    return empty_ ? nullptr : &mesh_;
}

const std::shared_ptr<Material>& LineRenderer::DefaultMaterial() const {
    // Created on first use and shared by all line renderers without a material of their own, so a
    // change to it shows on each of them.
    static const std::shared_ptr<Material> m = [] {
        auto mat = Material::Create("Unlit/Transparent", "Default-Line");
        return mat;
    }();
    return m;
}

}  // namespace vorlin
