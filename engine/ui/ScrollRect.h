#pragma once
// A scroll view: its content moves with drags inside the viewport, keeps moving after a flick
// (inertia, slowed by decelerationRate per second), and springs back when pulled past its edges
// (elastic) or stops at them (clamped). Timing uses real time, so it scrolls the same in slow
// motion.
//
// Drags across the axis this view cannot scroll go to the nearest scroll view above it (a
// vertical list inside a horizontal pager), when forwardCrossAxisDrags is on.
#include <glm/glm.hpp>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventHandlers.h"

namespace vorlin {

class RectTransform;

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // this object's rectangle when unset
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  // seconds to spring back
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept after one second
    float scrollSensitivity = 1.0f;
    bool forwardCrossAxisDrags = true;
    glm::vec2 velocity{0.0f};  // content units per second

    Event<glm::vec2> onValueChanged;  // normalized position

    bool isDragging() const { return dragging_; }
    void StopMovement() { velocity = glm::vec2(0.0f); }

    // 0 at the left/bottom end, 1 at the right/top end.
    glm::vec2 normalizedPosition();
    void SetNormalizedPosition(glm::vec2 value);
    float horizontalNormalizedPosition() { return normalizedPosition().x; }
    float verticalNormalizedPosition() { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition(1, v); }
    void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition(2, v); }

    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void OnScroll(PointerEventData& data) override;
    void LateUpdate() override;
    void OnDisable() override;

    // One step of the spring and inertia (LateUpdate calls it with the real frame time).
    void Step(float deltaTime);

private:
    struct Bounds {
        glm::vec2 min{0.0f}, max{0.0f};
        glm::vec2 size() const { return max - min; }
    };
    RectTransform* ViewRect();
    void UpdateBounds();
    glm::vec2 CalculateOffset(glm::vec2 delta) const;
    void SetContentAnchoredPosition(glm::vec2 position);
    void SetNormalizedPosition(int axes, float value);
    ScrollRect* ParentScroll() const;
    bool CanScrollAlong(glm::vec2 delta) const;

    Bounds viewBounds_, contentBounds_, prevViewBounds_, prevContentBounds_;
    glm::vec2 pointerStartLocal_{0.0f};
    glm::vec2 contentStart_{0.0f};
    glm::vec2 prevPosition_{0.0f};
    bool dragging_ = false;
    bool scrolling_ = false;
    Ref<ScrollRect> forwardedTo_;
};

// Mathf.SmoothDamp-style critically damped spring toward target.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime);

}  // namespace vorlin
