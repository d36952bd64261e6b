/*
 * Turns the state of one pointer into UI events once per frame. Process lays out the root
 * canvases, updates position and delta, and then runs press, drag and release in that order,
 * followed by scrolling. Targets come from a raycast that visits canvases and their elements in
 * the reverse of drawing order. One event data object lives across frames and carries the press
 * target, drag target and click state from the press to the release.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace vorlin {

namespace {
EventSystem* g_current = nullptr;

bool InsideRect(const RectTransform& rt, glm::vec2 canvasPoint) {
    glm::vec2 local;
    if (!RectTransformUtility::CanvasPointToLocalPoint(rt, canvasPoint, local)) return false;
    const Rect r = rt.rect();
    // All four edges count as inside.
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

// Depth first, last drawn first: children (last sibling first) before their parent.
GameObject* RaycastNode(const RectTransform& rt, glm::vec2 p, bool blocked) {
    GameObject& go = rt.gameObject();
    if (!go.activeSelf() || go.IsDestroying()) return nullptr;
    // A group that ignores its parents replaces the inherited state, so it can catch the pointer
    // again inside a branch that lets it through.
    if (const CanvasGroup* g = rt.canvasGroup(); g && g->enabled())
        blocked = g->ignoreParentGroups ? !g->blocksRaycasts : (blocked || !g->blocksRaycasts);
    const bool clips = (rt.rectMask() && rt.rectMask()->enabled()) || (rt.mask() && rt.mask()->enabled());
    // Leaving here drops the whole branch, so children reaching outside the clip rectangle cannot
    // be hit there.
    if (clips && !InsideRect(rt, p)) return nullptr;
    // The children themselves, not the cached list of their rects: a press may be the first visit
    // of a panel, and making its list then would allocate.
    const auto& children = rt.transform().Children();
    for (size_t i = children.size(); i-- > 0;)
        if (const auto* child = children[i]->gameObject().GetComponent<RectTransform>())
            if (GameObject* hit = RaycastNode(*child, p, blocked)) return hit;
    // Tested only after the children, since one of them may have lifted the block for its own
    // branch.
    if (blocked) return nullptr;
    if (const Graphic* gr = rt.graphic();
        gr && gr->enabled() && gr->raycastTarget && gr->ContainsCanvasPoint(p))
        return &go;
    return nullptr;
}
}  // namespace

EventSystem::EventSystem() {
    g_current = this;
}

EventSystem::~EventSystem() {
    // Destroying an older system must not clear a newer one that has become current.
    if (g_current == this) g_current = nullptr;
}

EventSystem* EventSystem::current() {
    return g_current;
}

void EventSystem::Install(Application& app, int order) {
    app.AddSystem(this, order);
    g_current = this;
}

void EventSystem::Uninstall(Application& app) {
    app.RemoveSystem(this);
}

GameObject* EventSystem::RaycastTop(glm::vec2 screenPoint) const {
    const glm::vec2 p = RectTransformUtility::ScreenToCanvasPoint(screenPoint);
    const auto& canvases = Canvas::RootCanvasesInOrder();
    for (size_t i = canvases.size(); i-- > 0;) {
        // Layout is brought up to date here too, because raycasts can be asked for outside
        // Process.
        canvases[i]->rectTransform().EnsureLayout();
        if (GameObject* hit = RaycastNode(canvases[i]->rectTransform(), p, false)) return hit;
    }
    return nullptr;
}

bool EventSystem::IsPointerOverUI() const {
    if (!source_) return false;
    return RaycastTop(source_->PointerPosition()) != nullptr;
}

void EventSystem::Process() {
    // Canvases follow the screen before anything reads positions this frame.
    for (Canvas* c : Canvas::RootCanvasesInOrder()) c->rectTransform().EnsureLayout();
    if (!source_) return;
    const glm::vec2 pos = source_->PointerPosition();
    // The first frame has no earlier position, so it reports no movement.
    data_.delta = havePosition_ ? pos - lastPosition_ : glm::vec2(0.0f);
    data_.position = pos;
    lastPosition_ = pos;
    havePosition_ = true;

    // The press frame does not run DragStep. Movement counts from the next frame on.
    if (source_->PointerDown() && !pressed_) {
        Press(pos);
    } else if (pressed_ && data_.delta != glm::vec2(0.0f)) {
        DragStep();
    }
    // A pointer no longer held also ends the press, which covers a missed release frame. A press
    // and release within one frame run both steps here.
    if (pressed_ && (source_->PointerUp() || !source_->PointerHeld())) Release();

    const glm::vec2 scroll = source_->ScrollDelta();
    if (scroll != glm::vec2(0.0f)) {
        data_.scrollDelta = scroll;
        ExecuteEvents::ExecuteHierarchy(RaycastTop(pos), UiEvent::Scroll, data_);
        data_.scrollDelta = glm::vec2(0.0f);
    }
}

void EventSystem::Press(glm::vec2 pos) {
    data_.pressPosition = pos;
    data_.delta = glm::vec2(0.0f);
    data_.eligibleForClick = true;
    data_.dragging = false;
    // Reset before any handler runs, so a handler of InitializePotentialDrag can turn the
    // threshold off for this press.
    data_.useDragThreshold = true;
    data_.used = false;
    pressed_ = true;

    GameObject* hit = RaycastTop(pos);
    data_.pointerCurrentRaycast = hit;
    data_.pointerPressRaycast = hit;
    pressStartedOverUI_ = hit != nullptr;

    GameObject* pressed = ExecuteEvents::ExecuteHierarchy(hit, UiEvent::PointerDown, data_);
    // An object that handles only clicks still becomes the press target, otherwise Release could
    // not match it.
    if (!pressed) pressed = ExecuteEvents::GetEventHandler(hit, UiEvent::PointerClick);
    const double now = Time::unscaledTime();
    // Time is measured between presses on the same object: presses at 1.0, 1.2 and 1.6 seconds
    // count 1, 2 and 1, as the last gap is 0.4.
    if (pressed && lastPress_.Get() == pressed && now - data_.clickTime < 0.3)
        ++data_.clickCount;
    else
        data_.clickCount = 1;
    data_.clickTime = now;
    lastPress_ = pressed;
    data_.pointerPress = pressed;

    GameObject* drag = ExecuteEvents::GetEventHandler(hit, UiEvent::Drag);
    data_.pointerDrag = drag;
    if (drag) ExecuteEvents::Execute(drag, UiEvent::InitializePotentialDrag, data_);
}

void EventSystem::DragStep() {
    GameObject* drag = data_.pointerDrag.Get();
    if (!drag) return;
    if (!data_.dragging) {
        const glm::vec2 moved = data_.position - data_.pressPosition;
        const float t = data_.useDragThreshold ? pixelDragThreshold : 0.0f;
        // Compares squares to avoid a root. With a threshold of 10, a move of (6, 8) gives 100,
        // which is not below 100, so the drag begins.
        if (glm::dot(moved, moved) < t * t) return;
        ExecuteEvents::Execute(drag, UiEvent::BeginDrag, data_);
        data_.dragging = true;
    }
    // A drag taken by another object ends the press: the pressed object gets its release now
    // and no click.
    if (GameObject* press = data_.pointerPress.Get(); press != drag) {
        // The target is emptied below, so neither later drag steps nor Release send it a second
        // PointerUp.
        if (press) ExecuteEvents::Execute(press, UiEvent::PointerUp, data_);
        data_.eligibleForClick = false;
        data_.pointerPress.Reset();
    }
    // Read again because the handlers above may have destroyed the drag target.
    if (GameObject* d = data_.pointerDrag.Get()) ExecuteEvents::Execute(d, UiEvent::Drag, data_);
}

void EventSystem::Release() {
    GameObject* hit = RaycastTop(data_.position);
    data_.pointerCurrentRaycast = hit;
    GameObject* press = data_.pointerPress.Get();
    if (press) ExecuteEvents::Execute(press, UiEvent::PointerUp, data_);
    GameObject* clickTarget = ExecuteEvents::GetEventHandler(hit, UiEvent::PointerClick);
    // Read again, since the PointerUp handler may have destroyed the object.
    press = data_.pointerPress.Get();
    // The release must resolve to the same object as the press. If a child took the press with
    // PointerDown alone, a click handler on its parent is not called.
    if (press && press == clickTarget && data_.eligibleForClick)
        ExecuteEvents::Execute(press, UiEvent::PointerClick, data_);
    if (GameObject* drag = data_.pointerDrag.Get(); drag && data_.dragging)
        ExecuteEvents::Execute(drag, UiEvent::EndDrag, data_);
    // Cleared last, so the click and end-drag handlers still see the state of the press.
    data_.eligibleForClick = false;
    data_.dragging = false;
    data_.pointerPress.Reset();
    data_.pointerDrag.Reset();
    pressed_ = false;
}

}  // namespace vorlin
