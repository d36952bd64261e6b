/*
 * Lays a UI element out inside its parent's rectangle and writes the result to the Transform's
 * local position. Size and position queries go through EnsureLayout, which climbs to the topmost
 * parent and runs LayoutSelf on the way back down, so each element reads finished parent fields.
 * Setters do the same, then change their fields and call Apply. LayoutSelf skips the work unless a
 * field, the Transform, the parent or the parent's rectangle has changed.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"

namespace vorlin {

RectTransform& RectTransform::Of(GameObject& object) {
    if (auto* rt = object.GetComponent<RectTransform>()) return *rt;
    return *object.AddComponent<RectTransform>();
}

RectTransform& RectTransform::Create(Scene& scene, std::string name, RectTransform* parent) {
    GameObject* go = scene.CreateGameObject(std::move(name), parent ? &parent->transform() : nullptr);
    return *go->AddComponent<RectTransform>();
}

// ChildRects compares only Transform pointers, so a RectTransform added to an existing child would
// go unnoticed; emptying the parent's snapshot forces a rebuild.
void RectTransform::Awake() {
    if (RectTransform* p = ParentRect()) p->childSnapshot_.clear();
}

// The parent's childRects_ holds raw pointers; without this it would keep returning the destroyed
// component while the child object itself stays.
void RectTransform::OnDestroy() {
    if (RectTransform* p = ParentRect()) p->childSnapshot_.clear();
}

glm::vec2 RectTransform::anchoredPosition() const {
    EnsureLayout();
    return anchoredPosition_;
}

void RectTransform::SetAnchorMin(glm::vec2 v) {
    // The layout must run before the field changes: it absorbs a pending direct move of the
    // Transform into anchoredPosition_ under the old anchors, whereas Apply makes the stored field
    // win and would discard that move. The other setters follow the same order.
    EnsureLayout();
    anchorMin_ = v;
    Apply();
}
void RectTransform::SetAnchorMax(glm::vec2 v) {
    EnsureLayout();
    anchorMax_ = v;
    Apply();
}
void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
    EnsureLayout();
    anchorMin_ = min;
    anchorMax_ = max;
    Apply();
}
void RectTransform::SetPivot(glm::vec2 v) {
    EnsureLayout();
    pivot_ = v;
    Apply();
}
void RectTransform::SetAnchoredPosition(glm::vec2 v) {
    EnsureLayout();
    anchoredPosition_ = v;
    Apply();
}
void RectTransform::SetSizeDelta(glm::vec2 v) {
    EnsureLayout();
    sizeDelta_ = v;
    Apply();
}

void RectTransform::Place(glm::vec2 anchor, glm::vec2 pivot, glm::vec2 anchoredPosition, glm::vec2 size) {
    EnsureLayout();
    anchorMin_ = anchorMax_ = anchor;
    pivot_ = pivot;
    sizeDelta_ = size;
    anchoredPosition_ = anchoredPosition;
    Apply();
}

// Both flags are needed: dirty_ gets LayoutSelf past its early return, and anchoredSet_ lets the
// stored anchored position win over the Transform. Children are not touched; they notice a new
// rectVersion_ at their next query.
void RectTransform::Apply() {
    dirty_ = true;
    anchoredSet_ = true;
    LayoutSelf();
}

void RectTransform::Stretch(glm::vec4 insets) {
    EnsureLayout();
    anchorMin_ = glm::vec2(0.0f);
    anchorMax_ = glm::vec2(1.0f);
    pivot_ = glm::vec2(0.5f);
    // With pivot 0.5 and anchors 0..1: offsetMin = (l, b), offsetMax = (-r, -t).
    sizeDelta_ = glm::vec2(-(insets.x + insets.z), -(insets.y + insets.w));
    anchoredPosition_ = glm::vec2((insets.x - insets.z) * 0.5f, (insets.y - insets.w) * 0.5f);
    Apply();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    EnsureLayout();
    const int i = int(axis);
    glm::vec2 parentSize(0.0f);
    if (RectTransform* p = ParentRect()) parentSize = p->size();
    // The anchors already supply part of the size: in a 400 wide parent with anchors 0.25 and
    // 0.75, a size of 300 needs a delta of 100. Without a parent the delta is the size itself.
    sizeDelta_[i] = size - parentSize[i] * (anchorMax_[i] - anchorMin_[i]);
    Apply();
}

glm::vec2 RectTransform::offsetMin() const {
    EnsureLayout();
    return anchoredPosition_ - sizeDelta_ * pivot_;
}
glm::vec2 RectTransform::offsetMax() const {
    EnsureLayout();
    return anchoredPosition_ + sizeDelta_ * (glm::vec2(1.0f) - pivot_);
}
// Size and position change together so that the opposite corner stays put. With pivot 0.5, delta
// 100 and position 0, moving the minimum from -50 to -30 gives delta 80 and position 10, and the
// maximum remains 50. The offsetMin() call also brings the layout up to date.
void RectTransform::SetOffsetMin(glm::vec2 v) {
    const glm::vec2 offset = v - offsetMin();
    sizeDelta_ -= offset;
    anchoredPosition_ += offset * (glm::vec2(1.0f) - pivot_);
    Apply();
}
void RectTransform::SetOffsetMax(glm::vec2 v) {
    const glm::vec2 offset = v - offsetMax();
    sizeDelta_ += offset;
    anchoredPosition_ += offset * pivot_;
    Apply();
}

Rect RectTransform::rect() const {
    EnsureLayout();
    return Rect(-size_.x * pivot_.x, -size_.y * pivot_.y, size_.x, size_.y);
}

glm::vec2 RectTransform::size() const {
    EnsureLayout();
    return size_;
}

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const {
    const Rect r = rect();
    const glm::mat4& m = transform().LocalToWorld();
    auto at = [&](float x, float y) { return glm::vec3(m * glm::vec4(x, y, 0.0f, 1.0f)); };
    return {at(r.xMin(), r.yMin()), at(r.xMin(), r.yMax()), at(r.xMax(), r.yMax()), at(r.xMax(), r.yMin())};
}

glm::vec3 RectTransform::WorldPivot() const {
    EnsureLayout();
    return transform().Position();
}

const glm::mat4& RectTransform::LocalToWorld() const {
    EnsureLayout();
    return transform().LocalToWorld();
}

// Looks only at the direct parent. A hit is cached per parent Transform; a miss is searched again
// on each call, so a RectTransform added to the parent later is found.
RectTransform* RectTransform::ParentRect() const {
    const Transform* pt = transform().Parent();
    if (!pt) return nullptr;
    if (pt == cachedParentTransform_)
        if (RectTransform* p = cachedParent_.Get()) return p;
    RectTransform* p = pt->gameObject().GetComponent<RectTransform>();
    cachedParentTransform_ = pt;
    cachedParent_ = Ref<RectTransform>(p);
    return p;
}

// The topmost enabled canvas wins, since ancestors are asked before this element's own.
Canvas* RectTransform::RootCanvas() const {
    if (const RectTransform* parent = ParentRect())
        if (Canvas* above = parent->RootCanvas()) return above;
    return ownCanvas_ && ownCanvas_->enabled() ? ownCanvas_ : nullptr;
}

const std::vector<RectTransform*>& RectTransform::ChildRects() const {
    const auto& children = transform().Children();
    bool same = children.size() == childSnapshot_.size();
    for (size_t i = 0; same && i < children.size(); ++i) same = children[i] == childSnapshot_[i];
    if (!same) {
        childSnapshot_.assign(children.begin(), children.end());
        childRects_.clear();
        for (const Transform* c : children)
            if (RectTransform* rt = c->gameObject().GetComponent<RectTransform>()) childRects_.push_back(rt);
    }
    return childRects_;
}

uint64_t RectTransform::RectVersion() const {
    EnsureLayout();
    return rectVersion_;
}

void RectTransform::EnsureLayout() const {
    if (drivingCanvas_) drivingCanvas_->DriveRoot();
    if (RectTransform* parent = ParentRect()) parent->EnsureLayout();
    LayoutSelf();
}

void RectTransform::LayoutSelf() const {
    const Transform* pt = transform().Parent();
    glm::vec2 parentSize(0.0f), parentPivot(0.0f);
    uint64_t parentVersion = 0;
    if (const RectTransform* parent = ParentRect()) {
        parentSize = parent->size_;
        parentPivot = parent->pivot_;
        parentVersion = parent->rectVersion_;
    }
    const glm::vec3 local3 = transform().LocalPosition();
    const glm::vec2 local(local3);
    const bool moved = local != lastLocal_;
    if (!dirty_ && !moved && pt == layoutParent_ && parentVersion == cachedParentVersion_) return;

    // Local space starts at the parent's pivot: a 400 x 200 parent with pivot 0.5 has its minimum
    // at (-200, -100). Anchors 0..1 then span 400 x 200, and a delta of (-40, 0) leaves 360 x 200.
    const glm::vec2 parentMin = -parentSize * parentPivot;
    const glm::vec2 aMin = parentMin + parentSize * anchorMin_;
    const glm::vec2 aMax = parentMin + parentSize * anchorMax_;
    const glm::vec2 newSize = (aMax - aMin) + sizeDelta_;
    const glm::vec2 reference = aMin + (aMax - aMin) * pivot_;
    // Someone moved the Transform itself: the anchored position follows it.
    if (moved && !anchoredSet_) anchoredPosition_ = local - reference;
    const glm::vec2 target = reference + anchoredPosition_;
    if (target != local) transform().SetLocalPosition(glm::vec3(target, local3.z));
    lastLocal_ = target;
    // A change of position alone leaves the version as it is, since children are laid out from the
    // parent's size and pivot only.
    if (newSize != size_ || pivot_ != layoutPivot_) ++rectVersion_;
    size_ = newSize;
    layoutPivot_ = pivot_;
    layoutParent_ = pt;
    cachedParentVersion_ = parentVersion;
    dirty_ = false;
    anchoredSet_ = false;
}

}  // namespace vorlin
