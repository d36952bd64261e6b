/*
 * Draws a short line of text as textured quads, with glyphs copied once from a font atlas into a
 * small sheet that the instances share. Awake sets up the renderer, mesh and material; SetText
 * only stores the string, and Rebuild turns it into geometry, so a new text, Height or MaxWidth
 * shows after the next Rebuild. Layout runs in units of the glyph pixel size and is scaled to
 * world units as the corners are written.
 */
#include "game/ending/NumberMesh.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Font.h"

namespace vorlin {

namespace {

constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char kGlyphs[] = "0123456789+-x";
// sizeof counts the closing zero byte too: 14 - 1 = 13 glyphs.
constexpr int kGlyphCount = sizeof(kGlyphs) - 1;
constexpr int kPixelSize = 112;
constexpr int kCell = 128;

struct GlyphQuad {
    bool present = false;
    float advance = 0.0f;    // in units of the pixel size
    glm::vec2 offset{0.0f};  // bottom-left of the bitmap from the pen, same units
    glm::vec2 size{0.0f};    // same units
    glm::vec4 uv{0.0f};      // u0, v0 (bottom), u1, v1 (top)
};

struct DigitSheet {
    std::shared_ptr<Texture> texture;
    std::array<GlyphQuad, kGlyphCount> glyphs{};
    float ascender = 0.0f;  // of the digits, in units of the pixel size
};

// White glyphs with coverage in alpha, one cell per glyph in a single row.
const DigitSheet& Sheet() {
    static const DigitSheet sheet = [] {
        DigitSheet s;
        std::shared_ptr<Font> font = Font::Load(kBoldFont);
        if (font->isPlaceholder()) font = Font::Default();
        const int width = kCell * kGlyphCount, height = kCell;
        std::vector<uint8_t> rgba(size_t(width) * height * 4, 0);
        // Colour is white even where alpha is 0, so bilinear filtering at a glyph's edge blends
        // white with white and leaves no dark fringe.
        for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = rgba[i + 1] = rgba[i + 2] = 255;
        float top = 0.0f;
        for (int i = 0; i < kGlyphCount; ++i) {
            const GlyphInfo g = font->Glyph(char32_t(kGlyphs[i]), kPixelSize);
            GlyphQuad& q = s.glyphs[size_t(i)];
            q.advance = g.advance / kPixelSize;
            // A glyph without a bitmap still moves the pen by its advance, but gets no quad.
            if (g.size.x <= 0 || g.size.y <= 0) continue;
            const GlyphAtlas& atlas = font->atlas();
            const int as = atlas.size();
            // Turns atlas UVs back into whole pixels; the added 0.5 rounds, so 36.9999 becomes 37
            // and not 36. Atlas rows are read top first, starting from uv.w.
            const int ox = int(g.uv.x * float(as) + 0.5f), oy = int(g.uv.w * float(as) + 0.5f);
            // Larger bitmaps are cut to 126 pixels, which keeps one clear pixel on each side of
            // the 128 cell and stops filtering from picking up the neighbouring glyph.
            const int w = std::min(g.size.x, kCell - 2), h = std::min(g.size.y, kCell - 2);
            const int cx = i * kCell + 1, cy = 1;  // cell's top-left, with a clear border
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    rgba[(size_t(cy + y) * width + size_t(cx + x)) * 4 + 3] =
                        atlas.pixels()[size_t(oy + y) * size_t(as) + size_t(ox + x)];
            q.present = true;
            q.size = glm::vec2(float(w), float(h)) / float(kPixelSize);
            // bearing.y is the top edge above the baseline, so subtracting the height gives the
            // bottom edge: 82 - 84 = -2 pixels for a glyph that dips below the line.
            q.offset = glm::vec2(float(g.bearing.x), float(g.bearing.y - h)) / float(kPixelSize);
            // Texture rows run top first; v = 0 is the bottom row.
            q.uv = {float(cx) / float(width), 1.0f - float(cy + h) / float(height),
                    float(cx + w) / float(width), 1.0f - float(cy) / float(height)};
            // Only digits count here, so the signs and the "x" cannot change the size of a number.
            if (kGlyphs[i] >= '0' && kGlyphs[i] <= '9') top = std::max(top, float(g.bearing.y) / kPixelSize);
        }
        // The fallback also keeps Rebuild from dividing by zero when no digit has a bitmap.
        s.ascender = top > 0.0f ? top : 0.72f;
        s.texture = Texture::FromPixels(width, height, rgba, "score digits");
        s.texture->filterMode = FilterMode::Bilinear;
        s.texture->wrapMode = WrapMode::Clamp;
        return s;
    }();
    return sheet;
}

// Returns -1 for a character outside the sheet; Rebuild then skips it without leaving a gap.
int GlyphIndex(char c) {
    for (int i = 0; i < kGlyphCount; ++i)
        if (kGlyphs[i] == c) return i;
    return -1;
}

}  // namespace

void NumberMesh::Awake() {
    renderer_ = gameObject().GetComponent<MeshRenderer>();
    if (!renderer_) renderer_ = gameObject().AddComponent<MeshRenderer>();
    if (!mesh_) mesh_ = std::make_shared<Mesh>("number");
    renderer_->mesh = mesh_;
    if (!renderer_->sharedMaterial()) {
        auto m = Material::Create("Unlit/Transparent", "NumberText");
        m->SetMainTexture(Sheet().texture);
        renderer_->SetSharedMaterial(m);
    }
}

void NumberMesh::SetText(std::string_view text) {
    text_ = std::string(text);
}

// Tints the shared material, so other renderers using that same material change with it. Before
// Awake has found or made the renderer, the call has no effect.
void NumberMesh::SetColor(const Color& color) {
    if (renderer_ && renderer_->sharedMaterial()) renderer_->sharedMaterial()->SetColor(color);
}

void NumberMesh::Rebuild() {
    if (!mesh_) return;
    const DigitSheet& sheet = Sheet();
    float width = 0.0f;
    for (char c : text_)
        if (int i = GlyphIndex(c); i >= 0) width += sheet.glyphs[size_t(i)].advance;
    // Digits are `Height` tall: scale by the digits' ascender, centred both ways.
    float scale = Height / sheet.ascender;
    // With Height 1, ascender 0.75 and width 3, the line would be 4 units wide; a MaxWidth of 2
    // lowers the scale from 1.33 to 0.67, and the digits end up 0.5 tall.
    if (MaxWidth > 0.0f && width * scale > MaxWidth) scale = MaxWidth / width;
    float pen = -width * 0.5f;
    const float base = -sheet.ascender * 0.5f;
    // Shared scratch: a number painted again allocates nothing.
    static std::vector<glm::vec3> p, n;
    // The static buffers serve every instance, so they must be emptied first and two Rebuild calls
    // must not overlap on different threads.
    static std::vector<glm::vec2> uv;
    static std::vector<uint32_t> idx;
    p.clear();
    n.clear();
    uv.clear();
    idx.clear();
    quads_ = 0;
    for (char c : text_) {
        const int i = GlyphIndex(c);
        if (i < 0) continue;
        const GlyphQuad& q = sheet.glyphs[size_t(i)];
        if (q.present) {
            const glm::vec2 a = (glm::vec2(pen, base) + q.offset) * scale;
            const glm::vec2 b = a + q.size * scale;
            const uint32_t k = uint32_t(p.size());
            p.insert(p.end(), {{a.x, a.y, 0}, {a.x, b.y, 0}, {b.x, b.y, 0}, {b.x, a.y, 0}});
            uv.insert(uv.end(), {{q.uv.x, q.uv.y}, {q.uv.x, q.uv.w}, {q.uv.z, q.uv.w}, {q.uv.z, q.uv.y}});
            n.insert(n.end(), 4, glm::vec3(0, 0, -1));
            // Two triangles over the corners bottom-left, top-left, top-right, bottom-right; k is
            // the quad's first vertex, so the second quad starts at 4.
            idx.insert(idx.end(), {k, k + 1, k + 2, k, k + 2, k + 3});
            ++quads_;
        }
        pen += q.advance;
    }
    mesh_->Clear();
    mesh_->SetVertices(p);
    mesh_->SetNormals(n);
    mesh_->SetUVs(uv);
    mesh_->SetColor(Color::White());
    mesh_->SetTriangles(idx);
}

}  // namespace vorlin
