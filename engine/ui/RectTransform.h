#pragma once
// The rectangle of a UI element, laid out inside its parent's rectangle.
//
// Canvas space is y up, in canvas units (reference pixels of the canvas scaler). The element's
// Transform holds the result: its local position is the pivot's place inside the parent's
// rectangle, so rotation and scale (tweens, punches) act about the pivot. Layout is lazy: every
// query brings the element and its parents up to date first, so results are always current.
//
// Moving the Transform directly (SetLocalPosition, SetPosition, re-parenting with the world
// position kept) is honoured: the anchored position follows the new local position.
#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/Rect.h"

namespace vorlin {

class Canvas;
class CanvasGroup;
class Graphic;
class Mask;
class RectMask2D;

class RectTransform : public Component {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };

    // The element's RectTransform, added when missing.
    static RectTransform& Of(GameObject& object);
    // Creates a UI object (a GameObject with a RectTransform) under a parent.
    static RectTransform& Create(Scene& scene, std::string name, RectTransform* parent = nullptr);

    glm::vec2 anchorMin() const { return anchorMin_; }
    glm::vec2 anchorMax() const { return anchorMax_; }
    glm::vec2 pivot() const { return pivot_; }
    glm::vec2 anchoredPosition() const;
    glm::vec2 sizeDelta() const { return sizeDelta_; }

    void SetAnchorMin(glm::vec2 v);
    void SetAnchorMax(glm::vec2 v);
    void SetAnchors(glm::vec2 min, glm::vec2 max);
    void SetPivot(glm::vec2 v);
    void SetAnchoredPosition(glm::vec2 v);
    void SetSizeDelta(glm::vec2 v);
    // Anchors at one point (a fixed-size element): anchors, pivot, position and size at once.
    void Place(glm::vec2 anchor, glm::vec2 pivot, glm::vec2 anchoredPosition, glm::vec2 size);
    // Anchors 0..1 with the given insets (left, bottom, right, top): fills the parent.
    void Stretch(glm::vec4 insets = glm::vec4(0.0f));
    // Size along one axis, keeping the anchors (changes sizeDelta).
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Lower-left and upper-right corners relative to the anchors (stretched elements).
    glm::vec2 offsetMin() const;
    glm::vec2 offsetMax() const;
    void SetOffsetMin(glm::vec2 v);
    void SetOffsetMax(glm::vec2 v);

    // The rectangle in local space: its origin is the pivot.
    Rect rect() const;
    glm::vec2 size() const;
    // World-space corners: bottom left, top left, top right, bottom right.
    std::array<glm::vec3, 4> GetWorldCorners() const;
    // Canvas-world position of the pivot (screen pixels, y up, for an overlay canvas).
    glm::vec3 WorldPivot() const;
    const glm::mat4& LocalToWorld() const;

    RectTransform* ParentRect() const;
    // The root canvas above (or on) this element, null outside any canvas.
    Canvas* RootCanvas() const;

    // The UI components on this object, registered by themselves (drawing and hit tests walk
    // these instead of searching components).
    Graphic* graphic() const { return graphic_; }
    CanvasGroup* canvasGroup() const { return group_; }
    Mask* mask() const { return mask_; }
    RectMask2D* rectMask() const { return rectMask_; }
    // Children that are UI elements, in sibling order (refreshed when the children change).
    const std::vector<RectTransform*>& ChildRects() const;

    // Grows each time this element's local rectangle (size or pivot) changes.
    uint64_t RectVersion() const;
    // Brings the layout of this element and its parents up to date.
    void EnsureLayout() const;

    void Awake() override;
    void OnDestroy() override;

private:
    friend class Canvas;
    friend class CanvasGroup;
    friend class Graphic;
    friend class Mask;
    friend class RectMask2D;
    void MarkDirty() { dirty_ = true; }
    // Lays out now after a setter changed the fields (every setter brings the parents up to
    // date first).
    void Apply();
    // Lays out this element alone inside its parent's current rectangle.
    void LayoutSelf() const;

    glm::vec2 anchorMin_{0.5f};
    glm::vec2 anchorMax_{0.5f};
    glm::vec2 pivot_{0.5f};
    mutable glm::vec2 anchoredPosition_{0.0f};
    glm::vec2 sizeDelta_{100.0f, 100.0f};

    Canvas* drivingCanvas_ = nullptr;  // set on a canvas root, which sizes itself to the screen
    Canvas* ownCanvas_ = nullptr;
    Graphic* graphic_ = nullptr;
    CanvasGroup* group_ = nullptr;
    Mask* mask_ = nullptr;
    RectMask2D* rectMask_ = nullptr;
    mutable std::vector<const Transform*> childSnapshot_;
    mutable std::vector<RectTransform*> childRects_;
    mutable bool dirty_ = true;
    mutable bool anchoredSet_ = true;
    mutable glm::vec2 size_{0.0f};
    mutable glm::vec2 lastLocal_{0.0f};
    mutable const Transform* cachedParentTransform_ = nullptr;
    mutable const Transform* layoutParent_ = nullptr;
    mutable glm::vec2 layoutPivot_{-1.0f};
    mutable Ref<RectTransform> cachedParent_;
    mutable uint64_t cachedParentVersion_ = 0;
    mutable uint64_t rectVersion_ = 1;
};

}  // namespace vorlin
