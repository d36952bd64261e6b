/*
 * Records where a moving object has been and turns those positions into a ribbon mesh. LateUpdate
 * drives Advance, which ages and trims points_ and adds at most one point at the back; worldBounds
 * and PrepareForView read the same list. PrepareForView rebuilds the single mesh_ for the view it
 * is given and sets empty_, so DrawMesh has to be asked after it and before the next view is
 * prepared.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/StripBuilder.h"

namespace vorlin {

TrailRenderer::TrailRenderer() : mesh_("trail") {}
TrailRenderer::~TrailRenderer() = default;

void TrailRenderer::Clear() {
    points_.clear();
}

void TrailRenderer::OnEnable() {
    Clear();
}

void TrailRenderer::LateUpdate() {
    Advance(unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void TrailRenderer::Advance(float dt) {
    for (Point& p : points_) p.age += dt;
    // Points are kept oldest first; the faded ones leave from the front.
    const float life = std::max(time, 0.0f);
    // Points are added at the back with age 0 and age together, so the scan can stop at the first
    // live one. A time of 0 or less drops them all.
    size_t faded = 0;
    while (faded < points_.size() && points_[faded].age >= life) ++faded;
    if (faded) points_.erase(points_.begin(), points_.begin() + long(faded));
    if (emitting) {
        const glm::vec3 here = transform().Position();
        // Measured from the last stored point, not the last frame, so slow movement adds up: with
        // 0.1, steps of 0.04 add a point on the third.
        if (points_.empty() || glm::distance(points_.back().position, here) >= minVertexDistance)
            points_.push_back({here, 0.0f});
    }
    if (autodestruct && !emitting && points_.empty()) scene().Destroy(&gameObject());
}

Bounds TrailRenderer::worldBounds() {
    Bounds b{transform().Position(), glm::vec3(0.0f)};
    if (!points_.empty()) {
        glm::vec3 mn = points_[0].position, mx = mn;
        for (const Point& p : points_) {
            mn = glm::min(mn, p.position);
            mx = glm::max(mx, p.position);
        }
        if (emitting) {
            mn = glm::min(mn, transform().Position());
            mx = glm::max(mx, transform().Position());
        }
        b.SetMinMax(mn, mx);
    }
    // Half the widest width on each side: widths 1 and 0 with multiplier 1 grow the box by 0.5.
    b.extents += glm::vec3(std::max(startWidth, endWidth) * widthMultiplier * 0.5f);
    return b;
}

void TrailRenderer::PrepareForView(const RenderView& view) {
    // Kept between calls to reuse its capacity; each thread has its own.
    static thread_local std::vector<StripPoint> strip;
    strip.clear();
    // The lower bound keeps the division by life below defined when time is 0.
    const float life = std::max(time, 1e-6f);
    // Newest first: the head is where the object is now.
    if (emitting) {
        const glm::vec3 here = transform().Position();
        // Skipped when the object still sits on its newest point, which would repeat the same
        // position.
        if (points_.empty() || glm::distance(points_.back().position, here) > 1e-5f)
            strip.push_back({here, startWidth * widthMultiplier, startColor, 0.0f});
    }
    for (size_t i = points_.size(); i-- > 0;) {
        // Age 2 of 5 seconds gives t = 0.4, so widths 1 to 0 give 0.6.
        const float t = std::clamp(points_[i].age / life, 0.0f, 1.0f);
        strip.push_back({points_[i].position, (startWidth + (endWidth - startWidth) * t) * widthMultiplier,
                         Color::LerpUnclamped(startColor, endColor, t), t});
    }
    const bool flat = alignment == LineAlignment::TransformZ;
    empty_ = !BuildStrip(mesh_, strip, view.position, !flat && !view.orthographic,
                         flat ? transform().Forward() : view.forward);
}

Mesh* TrailRenderer::DrawMesh() {
    return empty_ ? nullptr : &mesh_;
}

const std::shared_ptr<Material>& TrailRenderer::DefaultMaterial() const {
    static const std::shared_ptr<Material> m = Material::Create("Unlit/Transparent", "Default-Trail");
    return m;
}

}  // namespace vorlin
