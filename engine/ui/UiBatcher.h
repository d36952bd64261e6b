#pragma once
// Turns the canvases into vertex and index lists for the GPU, in drawing order: canvases by
// sorting order, each in hierarchy order. A batch is a run of consecutive triangles of one fill
// kind (and, for textures and glyphs, one texture; for shapes, with or without a blurred edge and a
// border), so each is drawn by a program that does only that kind's work per pixel. Clipping rectangles
// (masks) travel with each vertex; graphics entirely outside their clip or the screen, or entirely clear, are
// skipped. Needs no GL (the renderer uploads the result).
//
// A build first walks the canvases and notes, for each graphic it would draw, everything its
// vertices are made from (mesh, placement, colours, clip, texture). When that list equals the
// last build's, the vertex lists are kept as they are: a still screen costs one walk.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/UiMesh.h"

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

// Everything one drawn graphic's vertices depend on (a null graphic starts a canvas).
struct UiDrawKey {
    Graphic* graphic = nullptr;
    uint64_t meshStamp = 0;
    glm::vec2 axisX{0.0f}, axisY{0.0f}, origin{0.0f};
    glm::vec4 rect{0.0f};
    glm::vec4 color{0.0f}, stateTint{0.0f};
    float alpha = 0.0f;
    glm::vec4 clip{0.0f};
    Texture* texture = nullptr;
    glm::vec4 uvRect{0.0f};
    GlyphAtlas* glyphs = nullptr;
    bool snap = false;
    bool operator==(const UiDrawKey&) const = default;
};

struct UiBatch {
    UiFill fill = UiFill::Box;
    bool soft = false;             // shapes: a blurred edge
    bool border = false;           // boxes and ellipses: a border of its own colour
    Texture* texture = nullptr;    // texture fills
    GlyphAtlas* glyphs = nullptr;  // glyph fills
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

class UiBatcher {
public:
    struct Stats {
        int graphics = 0;  // drawn
        int culled = 0;
        int batches = 0;
        bool rebuilt = false;  // the last build changed the vertex lists
    };

    // Builds everything for a screen of the given size in pixels; false when nothing changed
    // since the last build (the lists are kept).
    bool Build(glm::vec2 screenSize);
    // Counts the builds that changed the lists.
    uint64_t version() const { return version_; }

    const std::vector<UiGpuVertex>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    const std::vector<UiBatch>& batches() const { return batches_; }
    const Stats& stats() const { return stats_; }

private:
    void Visit(const RectTransform& rt, float alpha, glm::vec4 clip);
    void Note(Graphic& graphic, float alpha, glm::vec4 clip);
    void Emit(const UiDrawKey& key);

    std::vector<UiGpuVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<UiBatch> batches_;
    std::vector<UiDrawKey> keys_, builtKeys_;
    int graphicsDrawn_ = 0;
    uint64_t version_ = 0;
    Stats stats_;
};

}  // namespace vorlin
