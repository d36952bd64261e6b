#pragma once
// Turns the canvases into vertex and index lists for the GPU, in drawing order: canvases by
// sorting order, each in hierarchy order, with consecutive graphics that share textures merged
// into one batch. Clipping rectangles (masks) travel with each vertex; graphics entirely
// outside their clip or the screen are skipped. Needs no GL (the renderer uploads the result).
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace vorlin {

class Graphic;
class GlyphAtlas;
class Texture;
class RectTransform;

struct UiGpuVertex {
    float x, y;        // canvas-world position (window pixels, origin bottom left)
    float u, v;        // texture coordinates, or shape-local position
    uint8_t color[4];  // straight RGBA
    uint8_t border[4];
    float shape[4];  // half size, corner radius, border width
    float softness, mode;
    float clip[4];  // min x, min y, max x, max y in window pixels
};
static_assert(sizeof(UiGpuVertex) == 64);

struct UiBatch {
    Texture* texture = nullptr;
    GlyphAtlas* glyphs = nullptr;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

class UiBatcher {
public:
    struct Stats {
        int graphics = 0;  // drawn
        int culled = 0;
        int batches = 0;
    };

    // Builds everything for a screen of the given size in pixels.
    void Build(glm::vec2 screenSize);

    const std::vector<UiGpuVertex>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    const std::vector<UiBatch>& batches() const { return batches_; }
    const Stats& stats() const { return stats_; }

private:
    void Visit(const RectTransform& rt, float alpha, glm::vec4 clip);
    void Emit(Graphic& graphic, float alpha, glm::vec4 clip);

    std::vector<UiGpuVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<UiBatch> batches_;
    Stats stats_;
};

}  // namespace vorlin
