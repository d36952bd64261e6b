#pragma once
// Geometry of one UI graphic in its local space (canvas units, origin at the pivot), built when
// the graphic changes and transformed to the screen by the renderer each frame.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Color.h"

namespace vorlin {

// How the fragment colour is made.
enum class UiFill : uint8_t {
    Box = 0,                   // rounded box: shape = (half width, half height, corner radius, border width)
    Ellipse = 1,               // ellipse in the box, with an optional border
    Ring = 2,                  // ring inside the ellipse edge, shape.w thick
    Texture = 3,               // the graphic's texture (uv within its source rectangle)
    Glyph = 4,                 // coverage from the font's glyph atlas (uv in the atlas)
    PremultipliedTexture = 5,  // as Texture, for textures stored premultiplied (procedural icons)
};

// Which part of the graphic's colour multiplies the vertex colour at draw time, so colour
// changes (fades, tints) need no rebuild.
enum class UiTint : uint8_t { Full = 0, AlphaOnly = 1, None = 2 };

struct UiVertex {
    glm::vec2 position{0.0f};
    glm::vec2 uv{0.0f};  // Texture/Glyph: texture coordinates; shapes: shape-local position
    Color color = Color::White();
    Color borderColor = Color::Clear();
    glm::vec4 shape{0.0f};  // shapes: half size, corner radius, border (or ring) width
    float softness = 0.0f;  // extra edge blur in canvas units (soft shadows)
    UiFill fill = UiFill::Box;
    UiTint tint = UiTint::Full;
};

struct UiMesh {
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;  // triangles

    void Clear() {
        vertices.clear();
        indices.clear();
    }
    // Appends a quad (four vertices: bottom left, top left, top right, bottom right).
    void AddQuad(const UiVertex& bl, const UiVertex& tl, const UiVertex& tr, const UiVertex& br);
    // Appends a convex fan around the first vertex.
    void AddFan(const UiVertex* vertices, int count);
};

}  // namespace vorlin
