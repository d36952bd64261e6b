/*
 * Caches a graphic's mesh and rebuilds it when the content version, the rectangle version or the
 * mesh key differs from the one it was built with. A rebuild lets the subclass fill the mesh, then
 * passes it through the enabled effects of the same object in component order. Shadow and Outline
 * put recoloured copies in front of the original vertices, and UiGradient tints whatever vertices
 * it finds, so their order matters.
 */
#include "engine/ui/Graphic.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace vorlin {

namespace {
uint64_t meshBuilds = 0;  // stamps of all graphics' meshes
}  // namespace

void Graphic::Awake() {
    rect_ = &RectTransform::Of(gameObject());
    // The first graphic to wake takes the rectangle's slot; OnDestroy empties it only if this
    // graphic holds it.
    if (!rect_->graphic_) rect_->graphic_ = this;
}

void Graphic::OnDestroy() {
    if (rect_ && rect_->graphic_ == this) rect_->graphic_ = nullptr;
}

Canvas* Graphic::canvas() const {
    return rect_->RootCanvas();
}

const UiMesh& Graphic::GetMesh() {
    const uint64_t rectVersion = rect_->RectVersion();
    const uint64_t key = MeshKey();
    if (builtVersion_ == version_ && builtRect_ == rectVersion && builtKey_ == key) return mesh_;
    mesh_.Clear();
    OnPopulateMesh(mesh_);
    const Rect r = rect_->rect();
    const auto& comps = gameObject().Components();
    for (size_t i = 0; i < comps.size(); ++i)
        if (auto* effect = dynamic_cast<BaseMeshEffect*>(comps[i].get());
            effect && effect->isActiveAndEnabled())
            effect->ModifyMesh(mesh_, r);
    builtVersion_ = version_;
    builtRect_ = rectVersion;
    // Asked again because building can change the key, for example when new glyphs make an atlas
    // grow. Keeping the earlier key would force another rebuild at the next call.
    builtKey_ = MeshKey();
    stamp_ = ++meshBuilds;
    return mesh_;
}

bool Graphic::ContainsCanvasPoint(glm::vec2 canvasPoint) const {
    glm::vec2 local;
    if (!RectTransformUtility::CanvasPointToLocalPoint(*rect_, canvasPoint, local)) return false;
    const Rect r = rect_->rect();
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

void BaseMeshEffect::Changed() {
    if (Graphic* g = gameObject().GetComponent<Graphic>()) g->SetVerticesDirty();
}

// Like the setters below, returns early on an equal value, since Changed() makes the graphic
// rebuild its whole mesh.
void Shadow::SetEffectColor(const Color& c) {
    if (c == color_) return;
    color_ = c;
    Changed();
}
void Shadow::SetEffectDistance(glm::vec2 d) {
    if (d == distance_) return;
    distance_ = d;
    Changed();
}
void Shadow::SetUseGraphicAlpha(bool on) {
    if (on == useGraphicAlpha_) return;
    useGraphicAlpha_ = on;
    Changed();
}
void Shadow::SetSoftness(float s) {
    if (s == softness_) return;
    softness_ = s;
    Changed();
}

// Appends to out, so source must be a different mesh; indices are shifted by the vertices already
// there. A vertex alpha of 0.8 under an effect alpha of 0.5 gives 0.4.
void Shadow::AppendCopy(const UiMesh& source, UiMesh& out, glm::vec2 offset) const {
    const auto base = uint32_t(out.vertices.size());
    for (UiVertex v : source.vertices) {
        v.position += offset;
        // The copy keeps the graphic's coverage but not its colours.
        const float alpha = v.color.a;
        v.color = color_.WithAlpha(color_.a * alpha);
        v.borderColor = color_.WithAlpha(color_.a * v.borderColor.a);
        v.tint = useGraphicAlpha_ ? UiTint::AlphaOnly : UiTint::None;
        // The comparison relies on the order of UiFill: kinds after Ring keep their own softness.
        if (softness_ > 0.0f && v.fill <= UiFill::Ring) {
            v.softness = softness_;
            // Grow the outer vertices so the blurred edge has room.
            for (int a = 0; a < 2; ++a)
                if (std::fabs(v.uv[a]) >= v.shape[a] - 1e-3f) {
                    // With shape 50 and softness 4, a vertex at uv -50 goes to -54 and its
                    // position moves by the same -4, so the shape keeps its scale.
                    const float s = v.uv[a] < 0 ? -softness_ : softness_;
                    v.uv[a] += s;
                    v.position[a] += s;
                }
        }
        out.vertices.push_back(v);
    }
    for (uint32_t i : source.indices) out.indices.push_back(base + i);
}

void Shadow::ModifyMesh(UiMesh& mesh, const Rect& /*rect*/) {
    if (mesh.vertices.empty()) return;
    UiMesh out;
    out.vertices.reserve(mesh.vertices.size() * 2);
    out.indices.reserve(mesh.indices.size() * 2);
    // The copy's triangles come first in the index list, so the graphic is drawn over its shadow.
    AppendCopy(mesh, out, distance_);
    const auto base = uint32_t(out.vertices.size());
    out.vertices.insert(out.vertices.end(), mesh.vertices.begin(), mesh.vertices.end());
    for (uint32_t i : mesh.indices) out.indices.push_back(base + i);
    mesh = std::move(out);
}

void Outline::ModifyMesh(UiMesh& mesh, const Rect& /*rect*/) {
    if (mesh.vertices.empty()) return;
    UiMesh out;
    out.vertices.reserve(mesh.vertices.size() * 9);
    out.indices.reserve(mesh.indices.size() * 9);
    // The sign of the distance has no effect here, and y counts only when x is 0.
    const float d = distance_.x != 0.0f ? std::fabs(distance_.x) : std::fabs(distance_.y);
    for (int i = 0; i < 8; ++i) {
        // Steps of 45 degrees (pi / 4) put the copies on a circle of radius d.
        const float angle = float(i) * 0.785398163f;
        AppendCopy(mesh, out, glm::vec2(std::cos(angle), std::sin(angle)) * d);
    }
    const auto base = uint32_t(out.vertices.size());
    out.vertices.insert(out.vertices.end(), mesh.vertices.begin(), mesh.vertices.end());
    for (uint32_t i : mesh.indices) out.indices.push_back(base + i);
    mesh = std::move(out);
}

void UiGradient::Set(const Color& from, const Color& to, Direction direction) {
    if (from == from_ && to == to_ && direction == direction_) return;
    from_ = from;
    to_ = to;
    direction_ = direction;
    Changed();
}

void UiGradient::ModifyMesh(UiMesh& mesh, const Rect& rect) {
    const int axis = direction_ == Direction::Vertical ? 1 : 0;
    const float lo = axis ? rect.yMin() : rect.xMin();
    const float span = axis ? rect.height : rect.width;
    for (UiVertex& v : mesh.vertices) {
        // With yMin -50 and height 100, a vertex at y 0 gets t = 0.5. An empty rectangle takes
        // from_ throughout rather than dividing by zero.
        const float t = span > 0.0f ? (v.position[axis] - lo) / span : 0.0f;
        const Color c = Color::Lerp(from_, to_, t);
        v.color = v.color * c;
        // Borders fade with the gradient but keep their own hue.
        v.borderColor = v.borderColor.WithAlpha(v.borderColor.a * c.a);
    }
}

}  // namespace vorlin
