#pragma once
// A strip through two or more points, a given width, facing the camera (or lying flat in the
// object's xy plane). Colour blends from startColor to endColor along the line.
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace vorlin {

enum class LineAlignment { View, TransformZ };

class LineRenderer : public Renderer {
public:
    LineRenderer();
    ~LineRenderer() override;

    bool useWorldSpace = true;
    bool loop = false;
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    float widthMultiplier = 1.0f;
    Color startColor = Color::White();
    Color endColor = Color::White();
    LineAlignment alignment = LineAlignment::View;

    int positionCount() const { return int(points_.size()); }
    void SetPositionCount(int count);
    void SetPosition(int index, const glm::vec3& p);
    glm::vec3 GetPosition(int index) const;
    void SetPositions(std::span<const glm::vec3> points);

    Bounds worldBounds() override;
    void PrepareForView(const RenderView& view) override;
    Mesh* DrawMesh() override;
    glm::mat4 DrawMatrix() const override;
    const std::shared_ptr<Material>& DefaultMaterial() const override;

private:
    std::vector<glm::vec3> points_;
    Mesh mesh_;
    bool empty_ = true;
};

}  // namespace vorlin
