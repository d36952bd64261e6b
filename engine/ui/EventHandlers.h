#pragma once
// Pointer events of the UI and the interfaces components implement to receive them.
//
// A handler receives an event when it sits on the object under the pointer or on one of its
// parents (the nearest object that handles that kind of event wins). Positions are screen
// pixels with the origin at the top left, like the input's.
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace vorlin {

enum class UiEvent {
    PointerDown,
    PointerUp,
    PointerClick,
    InitializePotentialDrag,
    BeginDrag,
    Drag,
    EndDrag,
    Scroll
};

struct PointerEventData {
    glm::vec2 position{0.0f};               // now
    glm::vec2 delta{0.0f};                  // since the previous frame
    glm::vec2 pressPosition{0.0f};          // where the press started
    glm::vec2 scrollDelta{0.0f};            // wheel steps (y up)
    Ref<GameObject> pointerCurrentRaycast;  // top-most target under the pointer now
    Ref<GameObject> pointerPressRaycast;    // top-most target when the press started
    Ref<GameObject> pointerPress;           // the object that took the press
    Ref<GameObject> pointerDrag;            // the object that takes drags
    bool eligibleForClick = false;          // still a click (no drag began, or the press target drags)
    bool dragging = false;
    bool useDragThreshold = true;
    int clickCount = 0;
    double clickTime = 0.0;
    bool used = false;

    void Use() { used = true; }
};

class IEventSystemHandler {
public:
    virtual ~IEventSystemHandler() = default;
    // A handler may decline kinds it implements but does not want now (an event trigger with
    // no entry for them), so they go on to a parent.
    virtual bool AcceptsUiEvent(UiEvent /*kind*/) const { return true; }
};

class IPointerDownHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerDown(PointerEventData& data) = 0;
};
class IPointerUpHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerUp(PointerEventData& data) = 0;
};
class IPointerClickHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerClick(PointerEventData& data) = 0;
};
class IInitializePotentialDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnInitializePotentialDrag(PointerEventData& data) = 0;
};
class IBeginDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};
class IDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnDrag(PointerEventData& data) = 0;
};
class IEndDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnEndDrag(PointerEventData& data) = 0;
};
class IScrollHandler : public virtual IEventSystemHandler {
public:
    virtual void OnScroll(PointerEventData& data) = 0;
};

namespace ExecuteEvents {

// Whether a component of the object handles the kind (enabled, in an active object).
bool CanHandle(const GameObject& object, UiEvent kind);
// Calls the handlers of the kind on every component of the object; false when none took it.
bool Execute(GameObject* object, UiEvent kind, PointerEventData& data);
// The object itself or its nearest parent that handles the kind; null when none does.
GameObject* GetEventHandler(GameObject* object, UiEvent kind);
// Execute on GetEventHandler(object); returns the object that took it.
GameObject* ExecuteHierarchy(GameObject* object, UiEvent kind, PointerEventData& data);

}  // namespace ExecuteEvents
}  // namespace vorlin
