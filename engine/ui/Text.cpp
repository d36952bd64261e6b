/*
 * Turns a string into glyph quads for drawing. Setters only raise a version number and mark the
 * vertices dirty; the costly layout waits until Layout is called by mesh building or a size query.
 * Layout keeps its result until the text settings, rectangle, canvas scale or font atlas change.
 */
#include "engine/ui/Text.h"

#include <bit>
#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Utf8.h"

namespace vorlin {

void Text::Awake() {
    Graphic::Awake();
    // A font set before Awake is kept.
    if (!font_) font_ = Font::Default();
}

void Text::SetText(std::string_view text) {
    if (text == text_) return;
    text_ = std::string(text);
    // Decoded once here, so repeated layouts work on code points without parsing the string again.
    DecodeUtf8(text_, codepoints_);
    ++layoutVersion_;
    SetVerticesDirty();
}

void Text::SetFont(std::shared_ptr<Font> font) {
    // Null is replaced before the comparison, so asking for the default twice does not cause a
    // second layout.
    if (!font) font = Font::Default();
    if (font == font_) return;
    font_ = std::move(font);
    ++layoutVersion_;
    SetVerticesDirty();
}

// Builds a setter that ignores an unchanged value. A new layout setting must raise layoutVersion_
// in the same way, or Layout returns the old result.
#define VORLIN_TEXT_SETTER(Name, field, Type) \
    void Text::Name(Type v) {                 \
        if (settings_.field == v) return;     \
        settings_.field = v;                  \
        ++layoutVersion_;                     \
        SetVerticesDirty();                   \
    }
VORLIN_TEXT_SETTER(SetFontSize, fontSize, int)
VORLIN_TEXT_SETTER(SetAlignment, alignment, TextAnchor)
VORLIN_TEXT_SETTER(SetHorizontalOverflow, horizontalOverflow, HorizontalWrapMode)
VORLIN_TEXT_SETTER(SetVerticalOverflow, verticalOverflow, VerticalWrapMode)
VORLIN_TEXT_SETTER(SetLineSpacing, lineSpacing, float)
#undef VORLIN_TEXT_SETTER

void Text::SetBestFit(bool on, int minSize, int maxSize) {
    if (settings_.bestFit == on && settings_.bestFitMin == minSize && settings_.bestFitMax == maxSize) return;
    settings_.bestFit = on;
    settings_.bestFitMin = minSize;
    settings_.bestFitMax = maxSize;
    ++layoutVersion_;
    SetVerticesDirty();
}

float Text::PixelsPerUnit() const {
    const Canvas* c = canvas();
    return c ? c->scaleFactor() : 1.0f;
}

const TextLayoutResult& Text::Layout() {
    if (!font_) font_ = Font::Default();
    const uint64_t rectVersion = rectTransform().RectVersion();
    const float scale = PixelsPerUnit();
    // All four stamps must match for the cached result to stand. layoutVersion_ starts at 1 and
    // its built copy at 0, so the first call always lays out.
    if (builtLayoutVersion_ == layoutVersion_ && builtRect_ == rectVersion && builtScale_ == scale &&
        builtGeneration_ == font_->atlas().generation())
        return layout_;
    settings_.pixelsPerUnit = scale;
    settings_.extents = rectTransform().size();
    LayoutText(codepoints_, *font_, settings_, layout_);
    builtLayoutVersion_ = layoutVersion_;
    builtRect_ = rectVersion;
    builtScale_ = scale;
    // Read after the layout, because adding glyphs can clear the atlas and change the generation;
    // an earlier value would force a needless rebuild next time.
    builtGeneration_ = font_->atlas().generation();
    return layout_;
}

float Text::preferredWidth() {
    return Layout().preferredSize.x;
}
float Text::preferredHeight() {
    return Layout().preferredSize.y;
}

uint64_t Text::MeshKey() const {
    const uint64_t generation = font_ ? font_->atlas().generation() : 0;
    // Changes with the atlas generation or the canvas scale, two things that no setter here
    // reports. The scale enters by its exact bits, so even a tiny change counts. With generation 0
    // the key is just those bits.
    return generation * 0x9E3779B97F4A7C15ull ^ uint64_t(std::bit_cast<uint32_t>(PixelsPerUnit()));
}

UiTextureRef Text::ResolveTexture(float) {
    UiTextureRef ref;
    if (font_) ref.glyphs = &font_->atlas();
    return ref;
}

void Text::OnPopulateMesh(UiMesh& mesh) {
    const TextLayoutResult& layout = Layout();
    const Rect r = rectTransform().rect();
    mesh.vertices.reserve(layout.glyphs.size() * 4);
    mesh.indices.reserve(layout.glyphs.size() * 6);
    UiVertex v;
    v.fill = UiFill::Glyph;
    for (const PlacedGlyph& g : layout.glyphs) {
        // Glyph quads are measured from the rectangle's lower left corner, so that corner is
        // added: with xMin at -50, a quad starting at 10 lands at -40.
        const float x0 = r.xMin() + g.quad.xMin(), x1 = r.xMin() + g.quad.xMax();
        const float y0 = r.yMin() + g.quad.yMin(), y1 = r.yMin() + g.quad.yMax();
        UiVertex bl = v, tl = v, tr = v, br = v;
        bl.position = {x0, y0};
        // uv holds two corners: x and y belong to the quad's lower left, z and w to its upper
        // right.
        bl.uv = {g.uv.x, g.uv.y};
        tl.position = {x0, y1};
        tl.uv = {g.uv.x, g.uv.w};
        tr.position = {x1, y1};
        tr.uv = {g.uv.z, g.uv.w};
        br.position = {x1, y0};
        br.uv = {g.uv.z, g.uv.y};
        mesh.AddQuad(bl, tl, tr, br);
    }
}

}  // namespace vorlin
