#pragma once
// A ribbon left behind by the moving object: a point is added when the object has moved more
// than minVertexDistance, and each point fades out over `time` seconds (width and colour blend
// from the start values at the head to the end values at the tail). While not emitting, no
// points are added and the existing ones fade away.
#include <algorithm>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/LineRenderer.h"
#include "engine/render/Mesh.h"

namespace vorlin {

class TrailRenderer : public Renderer {
public:
    TrailRenderer();
    ~TrailRenderer() override;

    float time = 5.0f;  // seconds a point lives
    float startWidth = 1.0f;
    float endWidth = 0.0f;
    float widthMultiplier = 1.0f;
    Color startColor = Color::White();
    Color endColor = Color::White().WithAlpha(0.0f);
    float minVertexDistance = 0.1f;
    bool emitting = true;
    bool unscaledTime = false;
    bool autodestruct = false;  // destroy the object once it stopped and every point faded
    LineAlignment alignment = LineAlignment::View;

    // Forgets every point.
    void Clear();
    // Makes room for count points, so that a trail made ahead of time draws without allocating
    // (one point a frame at most: a trail of t seconds at 60 fps holds about 60 t).
    void Reserve(int count) { points_.reserve(size_t(std::clamp(count, 0, 4096))); }
    int positionCount() const { return int(points_.size()); }
    glm::vec3 GetPosition(int index) const { return points_[size_t(index)].position; }

    void OnEnable() override;
    void LateUpdate() override;
    Bounds worldBounds() override;
    void PrepareForView(const RenderView& view) override;
    Mesh* DrawMesh() override;
    glm::mat4 DrawMatrix() const override { return glm::mat4(1.0f); }
    const std::shared_ptr<Material>& DefaultMaterial() const override;

    // Advances the trail by dt seconds (LateUpdate calls it with the frame's delta).
    void Advance(float dt);

private:
    struct Point {
        glm::vec3 position;
        float age;
    };
    std::vector<Point> points_;
    Mesh mesh_;
    bool empty_ = true;
};

}  // namespace vorlin
