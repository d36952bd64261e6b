/*
 * Walks the root canvases into a list of draw keys, compares it with the list behind the current
 * buffers, and regenerates vertices, indices and batches only when they differ. Visit carries
 * opacity and clip down the hierarchy and calls Note, which fixes a graphic's placement and
 * texture in a key. Emit then turns the keys into geometry in that same order. Anything new that
 * alters Emit's output must also be reflected in UiDrawKey, or a change to it alone will not
 * trigger a rebuild.
 */
#include "engine/ui/UiBatcher.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace vorlin {

namespace {
void ToBytes(const Color& c, uint8_t out[4]) {
    const float v[4] = {c.r, c.g, c.b, c.a};
    for (int i = 0; i < 4; ++i) out[i] = uint8_t(std::clamp(v[i], 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Disjoint rectangles give a maximum at or below the minimum, which Visit tests for as empty.
glm::vec4 Intersect(glm::vec4 a, glm::vec4 b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::min(a.z, b.z), std::min(a.w, b.w)};
}
}  // namespace

bool UiBatcher::Build(glm::vec2 screen) {
    keys_.clear();
    const glm::vec4 screenClip(0.0f, 0.0f, screen.x, screen.y);
    for (Canvas* canvas : Canvas::RootCanvasesInOrder()) {
        // Layout has to be settled before Visit reads corners and matrices.
        canvas->rectTransform().EnsureLayout();
        keys_.push_back({});  // canvases never share a batch
        Visit(canvas->rectTransform(), 1.0f, screenClip);
    }
    stats_.rebuilt = keys_ != builtKeys_;
    if (!stats_.rebuilt) return false;
    // The old key list's storage is reused by the next walk.
    std::swap(keys_, builtKeys_);

    vertices_.clear();
    indices_.clear();
    batches_.clear();
    stats_.graphics = stats_.culled = 0;
    for (const UiDrawKey& key : builtKeys_) {
        if (key.graphic) {
            Emit(key);
            continue;
        }
        // A null key opens a batch, so Emit can rely on batches_.back() existing.
        batches_.push_back({});
        batches_.back().firstIndex = uint32_t(indices_.size());
    }
    // Canvases that drew nothing leave an empty batch behind.
    std::erase_if(batches_, [](const UiBatch& b) { return b.indexCount == 0; });
    stats_.batches = int(batches_.size());
    ++version_;
    return true;
}

void UiBatcher::Visit(const RectTransform& rt, float alpha, glm::vec4 clip) {
    GameObject& go = rt.gameObject();
    if (!go.activeSelf() || go.IsDestroying()) return;
    // Nested groups multiply: 0.5 inside 0.5 gives 0.25, while a group ignoring its parents
    // restarts at its own 0.5.
    if (const CanvasGroup* g = rt.canvasGroup(); g && g->enabled())
        alpha = g->ignoreParentGroups ? g->alpha : alpha * g->alpha;
    const Mask* mask = rt.mask();
    if (mask && !mask->enabled()) mask = nullptr;
    const bool clips = mask || (rt.rectMask() && rt.rectMask()->enabled());

    // Noted before the children, so they paint over it, and before the clip narrows, so a mask
    // does not clip its own graphic. Zero opacity skips only this graphic: a group further down
    // may ignore its parents and still show.
    if (Graphic* graphic = rt.graphic(); graphic && graphic->enabled() && alpha > 0.0f)
        if (!mask || mask->showMaskGraphic) Note(*graphic, alpha, clip);

    if (clips) {
        // The clip is the axis-aligned bounds of the corners, so a 100 by 100 mask turned 45
        // degrees clips to about 141 by 141.
        const auto corners = rt.GetWorldCorners();
        glm::vec2 lo(corners[0]), hi(corners[0]);
        for (const auto& c : corners) {
            lo = glm::min(lo, glm::vec2(c));
            hi = glm::max(hi, glm::vec2(c));
        }
        clip = Intersect(clip, glm::vec4(lo, hi));
    }
    if (clip.z <= clip.x || clip.w <= clip.y) return;  // nothing below can show
    for (const RectTransform* child : rt.ChildRects()) Visit(*child, alpha, clip);
}

void UiBatcher::Note(Graphic& graphic, float alpha, glm::vec4 clip) {
    UiDrawKey key;
    key.graphic = &graphic;
    key.meshStamp = graphic.MeshStamp();
    const RectTransform& rt = graphic.rectTransform();
    const glm::mat4& m = rt.LocalToWorld();
    const Rect r = rt.rect();
    const float sx = glm::length(glm::vec3(m[0])), sy = glm::length(glm::vec3(m[1]));
    // The texture is requested for the longer side after scaling: 100 by 50 at scale 2 asks for
    // 200.
    const UiTextureRef tex = graphic.ResolveTexture(std::max(r.width * sx, r.height * sy));
    glm::vec2 snap(0.0f);
    // Only unrotated, unsheared graphics snap. The whole graphic shifts by one offset, so its size
    // is kept: a corner at x = 10.3 moves everything by -0.3.
    key.snap = graphic.SnapToPixels() && std::fabs(m[0][1]) < 1e-6f && std::fabs(m[1][0]) < 1e-6f;
    if (key.snap) {
        const glm::vec2 corner(m * glm::vec4(r.xMin(), r.yMin(), 0.0f, 1.0f));
        snap = glm::round(corner) - corner;
    }
    // The UI lies in z = 0 planes seen straight on: only x and y of the transform matter.
    key.axisX = glm::vec2(m[0]);
    key.axisY = glm::vec2(m[1]);
    key.origin = glm::vec2(m[3]) + snap;
    key.rect = glm::vec4(r.x, r.y, r.width, r.height);
    key.color = graphic.color.ToVec4();
    key.stateTint = graphic.stateTint.ToVec4();
    key.alpha = alpha;
    key.clip = clip;
    key.texture = tex.texture;
    key.uvRect = tex.uvRect;
    key.glyphs = tex.glyphs;
    keys_.push_back(key);
}

void UiBatcher::Emit(const UiDrawKey& key) {
    Graphic& graphic = *key.graphic;
    const UiMesh& mesh = graphic.GetMesh();
    // An empty mesh counts as neither drawn nor culled.
    if (mesh.vertices.empty()) return;
    const float alpha = key.alpha;
    const glm::vec4 clip = key.clip;
    UiTextureRef tex;
    tex.texture = key.texture;
    tex.uvRect = key.uvRect;
    tex.glyphs = key.glyphs;

    const Color full = graphic.color * graphic.stateTint;
    // Indexed by UiTint. With colour alpha 0.5, white state tint and group opacity 0.5, an opaque
    // vertex ends at 0.25 for Full and AlphaOnly, but 0.5 for None.
    const Color tints[3] = {full.WithAlpha(full.a * alpha), Color(1, 1, 1, full.a * alpha),
                            Color(1, 1, 1, alpha)};
    // A shape's border keeps its own colour; only the state tint and the opacity apply.
    const Color& st = graphic.stateTint;
    const Color borderTints[3] = {Color(st.r, st.g, st.b, full.a * alpha), tints[1], tints[2]};
    const size_t base = vertices_.size();
    const glm::vec2 axisX = key.axisX, axisY = key.axisY, origin = key.origin;
    glm::vec2 lo(1e30f), hi(-1e30f);
    bool visible = false;
    for (const UiVertex& v : mesh.vertices) {
        UiGpuVertex g;
        const glm::vec2 p = axisX * v.position.x + axisY * v.position.y + origin;
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
        g.x = p.x;
        g.y = p.y;
        const Color& tint = tints[int(v.tint)];
        ToBytes(v.color * tint, g.color);
        ToBytes(v.borderColor * borderTints[int(v.tint)], g.border);
        visible = visible || g.color[3] != 0 || g.border[3] != 0;
        g.softness = v.softness;
        glm::vec2 uv = v.uv;
        glm::vec4 shape = v.shape;
        UiFill fill = v.fill;
        if (fill == UiFill::Texture || fill == UiFill::PremultipliedTexture) {
            if (tex.texture) {
                // Maps the mesh's 0..1 coordinates into the source rectangle: across 0.5 to 0.75,
                // a u of 0.5 becomes 0.625.
                uv = glm::vec2(tex.uvRect.x + uv.x * (tex.uvRect.z - tex.uvRect.x),
                               tex.uvRect.y + uv.y * (tex.uvRect.w - tex.uvRect.y));
            } else {
                fill = UiFill::Box;  // no texture: a flat rectangle
                uv = glm::vec2(0.0f);
                // A huge half size with the position held at the centre keeps every pixel deep
                // inside the box, so no edge is antialiased.
                shape = glm::vec4(1e6f, 1e6f, 0.0f, 0.0f);
            }
        }
        g.u = uv.x;
        g.v = uv.y;
        for (int i = 0; i < 4; ++i) {
            g.shape[i] = shape[i];
            g.clip[i] = clip[i];
        }
        g.mode = float(int(fill));
        vertices_.push_back(g);
    }
    // Fully clear vertices add nothing under premultiplied blending.
    if (!visible || hi.x <= clip.x || lo.x >= clip.z || hi.y <= clip.y || lo.y >= clip.w) {
        // No indices have been added yet, so dropping the vertices undoes the graphic completely.
        vertices_.resize(base);
        ++stats_.culled;
        return;
    }
    UiBatch* batch = &batches_.back();
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        // A triangle's corners share one fill.
        const UiGpuVertex& corner = vertices_[base + mesh.indices[t]];
        const UiFill fill = UiFill(int(corner.mode));
        const bool textured = fill == UiFill::Texture || fill == UiFill::PremultipliedTexture;
        const bool glyphs = fill == UiFill::Glyph;
        const bool shape = !textured && !glyphs;
        const bool soft = shape && corner.softness > 0.0f;
        // A ring keeps its thickness in shape[3], so a positive value there is not a border.
        const bool border = shape && fill != UiFill::Ring && corner.shape[3] > 0.0f;
        // An unused batch takes on the first triangle's state. After that only neighbours merge,
        // because reordering would change what overlaps what: box, box, glyph, box makes three
        // batches.
        if (batch->indexCount > 0 &&
            (batch->fill != fill || batch->soft != soft || batch->border != border ||
             (textured && batch->texture != tex.texture) || (glyphs && batch->glyphs != tex.glyphs))) {
            batches_.push_back({});
            batch = &batches_.back();
            batch->firstIndex = uint32_t(indices_.size());
        }
        batch->fill = fill;
        batch->soft = soft;
        batch->border = border;
        if (textured) batch->texture = tex.texture;
        if (glyphs) batch->glyphs = tex.glyphs;
        // Mesh indices start at zero, so with base 8 the triangle 0, 1, 2 becomes 8, 9, 10.
        for (size_t i = t; i < t + 3; ++i) indices_.push_back(uint32_t(base) + mesh.indices[i]);
        batch->indexCount += 3;
    }
    ++stats_.graphics;
}

}  // namespace vorlin
