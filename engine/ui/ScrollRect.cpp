/*
 * Keeps a content rectangle inside a view rectangle while the user drags, wheels or flicks it.
 * Pointer handlers convert input into a wanted anchored position, and Step, run from LateUpdate,
 * adds spring and inertia motion once no drag is active. Both rest on UpdateBounds, which caches
 * view and content boxes in the view's local space; CalculateOffset reads that cache, so it must
 * be refreshed first. Listeners hear of movement from Step alone, which compares the present state
 * with the one it last reported.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace vorlin {

// Moves current toward target and returns the new value; the caller must keep velocity between
// calls, since the spring continues from it. A non-positive dt leaves velocity at zero only when
// the result snaps to the target.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float originalTo = target;
    const float maxChange = maxSpeed * smoothTime;
    // Limits how far behind the target the spring may be, which caps its speed. With an infinite
    // maxSpeed, as Step passes, this changes nothing.
    change = std::clamp(change, -maxChange, maxChange);
    target = current - change;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float output = target + (change + temp) * e;
    // True when the step went past the target; the value then lands exactly on it and the velocity
    // becomes zero, so there is no swinging back and forth.
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        velocity = dt > 0.0f ? (output - originalTo) / dt : 0.0f;
    }
    return output;
}

namespace {
// Turns the distance pulled past an edge into the smaller distance shown. It grows ever more
// slowly and stays below viewSize: a pull of 100 in a view of 200 gives (1 - 1 / 1.275) * 200,
// about 43. The sign follows the pull.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0.0f) return 0.0f;
    return (1.0f - 1.0f / (std::fabs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize *
           (overStretching < 0 ? -1.0f : 1.0f);
}
}  // namespace

RectTransform* ScrollRect::ViewRect() {
    if (RectTransform* v = viewport.Get()) return v;
    return &RectTransform::Of(gameObject());
}

void ScrollRect::UpdateBounds() {
    RectTransform* view = ViewRect();
    const Rect vr = view->rect();
    viewBounds_ = {vr.position(), vr.position() + vr.size()};
    RectTransform* c = content.Get();
    if (!c) {
        // Equal boxes make every offset zero, so nothing tries to move when there is no content.
        contentBounds_ = viewBounds_;
        return;
    }
    // Content corners in the viewport's local space.
    const glm::mat4 toView = glm::inverse(view->LocalToWorld()) * c->LocalToWorld();
    const Rect cr = c->rect();
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    const glm::vec2 corners[4] = {
        {cr.xMin(), cr.yMin()}, {cr.xMin(), cr.yMax()}, {cr.xMax(), cr.yMax()}, {cr.xMax(), cr.yMin()}};
    // All four corners are transformed because a rotated content rectangle can have its extremes
    // at any of them.
    for (auto k : corners) {
        const glm::vec2 p(toView * glm::vec4(k, 0.0f, 1.0f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // Content smaller than the view behaves as if it filled it, placed by its pivot.
    glm::vec2 size = hi - lo, center = (lo + hi) * 0.5f;
    const glm::vec2 excess = viewBounds_.size() - size;
    const glm::vec2 pivot = c->pivot();
    for (int a = 0; a < 2; ++a)
        if (excess[a] > 0.0f) {
            // Keeps the pivot's side in place while the box grows. With pivot 1 and an excess of
            // 40 the center drops by 20 and the half size grows by 20, so the top edge stays where
            // it was.
            center[a] -= excess[a] * (pivot[a] - 0.5f);
            size[a] = viewBounds_.size()[a];
        }
    contentBounds_ = {center - size * 0.5f, center + size * 0.5f};
}

glm::vec2 ScrollRect::CalculateOffset(glm::vec2 delta) const {
    glm::vec2 offset(0.0f);
    if (movementType == MovementType::Unrestricted) return offset;
    const glm::vec2 min = contentBounds_.min + delta, max = contentBounds_.max + delta;
    if (horizontal) {
        const float minOffset = viewBounds_.min.x - min.x, maxOffset = viewBounds_.max.x - max.x;
        if (minOffset < -0.001f)
            offset.x = minOffset;
        else if (maxOffset > 0.001f)
            offset.x = maxOffset;
    }
    if (vertical) {
        const float minOffset = viewBounds_.min.y - min.y, maxOffset = viewBounds_.max.y - max.y;
        if (maxOffset > 0.001f)
            offset.y = maxOffset;
        else if (minOffset < -0.001f)
            offset.y = minOffset;
    }
    return offset;
}

// A locked axis keeps its current coordinate whatever the caller asks for. Bounds are refreshed
// after a real move, so later offset calculations see the new place.
void ScrollRect::SetContentAnchoredPosition(glm::vec2 position) {
    RectTransform* c = content.Get();
    if (!c) return;
    const glm::vec2 current = c->anchoredPosition();
    if (!horizontal) position.x = current.x;
    if (!vertical) position.y = current.y;
    if (position != current) {
        c->SetAnchoredPosition(position);
        UpdateBounds();
    }
}

ScrollRect* ScrollRect::ParentScroll() const {
    // The walk starts at the parent, so a view never finds itself, and it passes over disabled
    // scroll views.
    for (Transform* t = transform().Parent(); t; t = t->Parent())
        if (ScrollRect* s = t->gameObject().GetComponent<ScrollRect>(); s && s->isActiveAndEnabled())
            return s;
    return nullptr;
}

bool ScrollRect::CanScrollAlong(glm::vec2 delta) const {
    // An exact diagonal, or no movement at all, counts as vertical.
    const bool mostlyHorizontal = std::fabs(delta.x) > std::fabs(delta.y);
    return mostlyHorizontal ? horizontal : vertical;
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& data) {
    // A press stops a gliding list at once. The parent is told too, because the drag's direction,
    // and so which view will take it, is not known yet.
    velocity = glm::vec2(0.0f);
    if (forwardCrossAxisDrags)
        if (ScrollRect* parent = ParentScroll()) parent->OnInitializePotentialDrag(data);
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
    forwardedTo_.Reset();
    if (!isActiveAndEnabled()) return;
    if (forwardCrossAxisDrags && !CanScrollAlong(data.position - data.pressPosition))
        if (ScrollRect* parent = ParentScroll()) {
            // Remembered for the whole gesture, so OnDrag and OnEndDrag follow the same view even
            // if the pointer later changes direction. The parent may pass the drag further up by
            // the same rule.
            forwardedTo_ = parent;
            parent->OnBeginDrag(data);
            return;
        }
    UpdateBounds();
    pointerStartLocal_ = glm::vec2(0.0f);
    // Measured from the present pointer position rather than the press position, so the distance
    // covered before the drag began does not make the content jump.
    RectTransformUtility::ScreenPointToLocalPointInRectangle(*ViewRect(), data.position, pointerStartLocal_);
    if (RectTransform* c = content.Get()) contentStart_ = c->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& data) {
    if (ScrollRect* f = forwardedTo_.Get()) {
        f->OnDrag(data);
        return;
    }
    if (!dragging_ || !isActiveAndEnabled() || !content) return;
    glm::vec2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*ViewRect(), data.position, local)) return;
    UpdateBounds();
    // Computed from the start of the drag each time, not added to the last position, so clamping
    // or rubber stretching never builds up an error against the pointer.
    glm::vec2 position = contentStart_ + (local - pointerStartLocal_);
    const glm::vec2 offset = CalculateOffset(position - content->anchoredPosition());
    // First puts the content exactly on the edge. Elastic mode then lets a reduced part of the
    // pull back in: an offset of -100 in a view of 200 ends about 43 past the edge.
    position += offset;
    if (movementType == MovementType::Elastic) {
        if (offset.x != 0.0f) position.x -= RubberDelta(offset.x, viewBounds_.size().x);
        if (offset.y != 0.0f) position.y -= RubberDelta(offset.y, viewBounds_.size().y);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& data) {
    if (ScrollRect* f = forwardedTo_.Get()) {
        f->OnEndDrag(data);
        forwardedTo_.Reset();
        return;
    }
    // Velocity is left as it is, so the next Step continues the motion as a flick.
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& data) {
    if (!isActiveAndEnabled()) return;
    glm::vec2 delta = data.scrollDelta;
    if (forwardCrossAxisDrags && !CanScrollAlong(delta))
        if (ScrollRect* parent = ParentScroll()) {
            parent->OnScroll(data);
            return;
        }
    UpdateBounds();
    // Wheel up shows what is above: the content moves down.
    delta.y = -delta.y;
    if (vertical && !horizontal) {
        // A view with one axis accepts the stronger of the two wheel directions, so a sideways
        // wheel also scrolls a vertical list.
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0.0f;
    }
    if (horizontal && !vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0.0f;
    }
    scrolling_ = true;
    RectTransform* c = content.Get();
    if (!c) return;
    glm::vec2 position = c->anchoredPosition() + delta * scrollSensitivity;
    // Only clamped mode is limited here; an elastic view may overshoot and is brought back by
    // Step.
    if (movementType == MovementType::Clamped) position += CalculateOffset(position - c->anchoredPosition());
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    scrolling_ = false;
    velocity = glm::vec2(0.0f);
}

void ScrollRect::LateUpdate() {
    Step(Time::unscaledDeltaTime());
}

void ScrollRect::Step(float dt) {
    RectTransform* c = content.Get();
    // A zero dt must not get through, since the drag velocity below divides by it.
    if (!c || dt <= 0.0f) return;
    UpdateBounds();
    glm::vec2 offset = CalculateOffset(glm::vec2(0.0f));
    if (!dragging_ && (offset != glm::vec2(0.0f) || velocity != glm::vec2(0.0f))) {
        glm::vec2 position = c->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            // Each axis picks its own motion: one may spring back while the other still glides.
            // The spring starts from the flick's velocity, so content slows past the edge instead
            // of stopping dead.
            if (movementType == MovementType::Elastic && offset[axis] != 0.0f) {
                float speed = velocity[axis];
                // The wheel softens the spring for the step that follows it; scrolling_ is cleared
                // at the end of each full step.
                const float smoothTime = scrolling_ ? elasticity * 3.0f : elasticity;
                position[axis] = SmoothDamp(position[axis], position[axis] + offset[axis], speed, smoothTime,
                                            std::numeric_limits<float>::infinity(), dt);
                if (std::fabs(speed) < 1.0f) speed = 0.0f;
                velocity[axis] = speed;
            } else if (inertia) {
                // The power makes the slowdown independent of frame rate. At 0.135, a speed of
                // 1000 falls to about 367 after half a second and 135 after a whole one, in
                // however many steps.
                velocity[axis] *= std::pow(decelerationRate, dt);
                if (std::fabs(velocity[axis]) < 1.0f) velocity[axis] = 0.0f;
                position[axis] += velocity[axis] * dt;
            } else {
                velocity[axis] = 0.0f;
            }
        }
        if (movementType == MovementType::Clamped) {
            offset = CalculateOffset(position - c->anchoredPosition());
            position += offset;
        }
        SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia) {
        const glm::vec2 newVelocity = (c->anchoredPosition() - prevPosition_) / dt;
        // Blends the measured speed in gradually, 16% at a dt of 0.016, so one jerky frame does
        // not decide the flick. Holding the pointer still lets the speed fade before release.
        velocity = glm::mix(velocity, newVelocity, std::min(dt * 10.0f, 1.0f));
    }
    const glm::vec2 now = c->anchoredPosition();
    if (now != prevPosition_ || viewBounds_.min != prevViewBounds_.min ||
        viewBounds_.max != prevViewBounds_.max || contentBounds_.min != prevContentBounds_.min ||
        contentBounds_.max != prevContentBounds_.max) {
        // Saved before the event runs, so a listener that moves the content causes a fresh
        // notification on the next step.
        prevPosition_ = now;
        prevViewBounds_ = viewBounds_;
        prevContentBounds_ = contentBounds_;
        onValueChanged.Invoke(normalizedPosition());
    }
    scrolling_ = false;
}

glm::vec2 ScrollRect::normalizedPosition() {
    UpdateBounds();
    glm::vec2 out(0.0f);
    for (int a = 0; a < 2; ++a) {
        // Length of content outside the view. Content 300 long in a view of 100 hides 200; with
        // its lower edge 50 below the view's, the result is 50 / 200 = 0.25.
        const float hidden = contentBounds_.size()[a] - viewBounds_.size()[a];
        if (hidden <= 0.0f)
            out[a] = viewBounds_.min[a] > contentBounds_.min[a] ? 1.0f : 0.0f;
        else
            out[a] = (viewBounds_.min[a] - contentBounds_.min[a]) / hidden;
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(glm::vec2 value) {
    SetNormalizedPosition(1, value.x);
    SetNormalizedPosition(2, value.y);
}

void ScrollRect::SetNormalizedPosition(int axes, float value) {
    RectTransform* c = content.Get();
    if (!c) return;
    UpdateBounds();
    const int axis = axes == 1 ? 0 : 1;
    const float hidden = contentBounds_.size()[axis] - viewBounds_.size()[axis];
    // The inverse of normalizedPosition: value 0.25 with 200 hidden wants the content's lower edge
    // 50 below the view's.
    const float wantedMin = viewBounds_.min[axis] - value * hidden;
    const float shift = wantedMin - contentBounds_.min[axis];
    if (std::fabs(shift) > 0.01f) {
        glm::vec2 p = c->anchoredPosition();
        p[axis] += shift;
        // Set directly, so this also moves an axis that users cannot scroll. Motion on the axis is
        // stopped, or inertia would carry the content away from the requested place.
        c->SetAnchoredPosition(p);
        velocity[axis] = 0.0f;
        UpdateBounds();
    }
}

}  // namespace vorlin
