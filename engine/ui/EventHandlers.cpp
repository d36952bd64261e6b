/*
 * Finds which components want a pointer event and calls them. Interfaces are discovered by
 * dynamic_cast, so a component needs no registration to receive events. A search climbs from the
 * hit object to the nearest one that can handle the kind, and execution then runs every willing
 * component on that single object. Objects that are dead or inactive, and disabled components, are
 * skipped in both steps.
 */
#include "engine/ui/EventHandlers.h"

namespace vorlin::ExecuteEvents {

namespace {
// The handler of the kind a component implements, null when it has none or declines.
IEventSystemHandler* HandlerOf(Component* c, UiEvent kind) {
    // Stays null for a component without the interface. The cast goes sideways from Component to
    // an unrelated interface, which only dynamic_cast can do.
    IEventSystemHandler* h = nullptr;
    switch (kind) {
        case UiEvent::PointerDown:
            h = dynamic_cast<IPointerDownHandler*>(c);
            break;
        case UiEvent::PointerUp:
            h = dynamic_cast<IPointerUpHandler*>(c);
            break;
        case UiEvent::PointerClick:
            h = dynamic_cast<IPointerClickHandler*>(c);
            break;
        case UiEvent::InitializePotentialDrag:
            h = dynamic_cast<IInitializePotentialDragHandler*>(c);
            break;
        case UiEvent::BeginDrag:
            h = dynamic_cast<IBeginDragHandler*>(c);
            break;
        case UiEvent::Drag:
            h = dynamic_cast<IDragHandler*>(c);
            break;
        case UiEvent::EndDrag:
            h = dynamic_cast<IEndDragHandler*>(c);
            break;
        case UiEvent::Scroll:
            h = dynamic_cast<IScrollHandler*>(c);
            break;
    }
    // Declining counts the same as not implementing the interface, which is what lets the search
    // move on to a parent.
    return h && h->AcceptsUiEvent(kind) ? h : nullptr;
}

// Needs a handler that HandlerOf returned for the same kind: the casts are dereferenced without a
// null test. They have to be dynamic_cast because the handler base is virtual, and static_cast
// cannot go down from a virtual base.
void Call(IEventSystemHandler* h, UiEvent kind, PointerEventData& data) {
    switch (kind) {
        case UiEvent::PointerDown:
            dynamic_cast<IPointerDownHandler*>(h)->OnPointerDown(data);
            break;
        case UiEvent::PointerUp:
            dynamic_cast<IPointerUpHandler*>(h)->OnPointerUp(data);
            break;
        case UiEvent::PointerClick:
            dynamic_cast<IPointerClickHandler*>(h)->OnPointerClick(data);
            break;
        case UiEvent::InitializePotentialDrag:
            dynamic_cast<IInitializePotentialDragHandler*>(h)->OnInitializePotentialDrag(data);
            break;
        case UiEvent::BeginDrag:
            dynamic_cast<IBeginDragHandler*>(h)->OnBeginDrag(data);
            break;
        case UiEvent::Drag:
            dynamic_cast<IDragHandler*>(h)->OnDrag(data);
            break;
        case UiEvent::EndDrag:
            dynamic_cast<IEndDragHandler*>(h)->OnEndDrag(data);
            break;
        case UiEvent::Scroll:
            dynamic_cast<IScrollHandler*>(h)->OnScroll(data);
            break;
    }
}
}  // namespace

bool CanHandle(const GameObject& object, UiEvent kind) {
    if (!object.IsAlive() || !object.activeInHierarchy()) return false;
    for (auto& c : object.Components())
        if (c->isActiveAndEnabled() && HandlerOf(c.get(), kind)) return true;
    return false;
}

bool Execute(GameObject* object, UiEvent kind, PointerEventData& data) {
    if (!object || !object->IsAlive() || !object->activeInHierarchy()) return false;
    // The loop condition tests this reference before it uses the raw pointer again, so the walk
    // ends if a handler destroys the object.
    Ref<GameObject> guard(object);
    bool handled = false;
    // Handlers may add components or destroy the object: walk by index and re-check.
    for (size_t i = 0; guard && i < object->Components().size(); ++i) {
        Component* c = object->Components()[i].get();
        // Checked at each step, as an earlier handler in this same walk may have disabled the
        // component.
        if (!c->isActiveAndEnabled()) continue;
        if (IEventSystemHandler* h = HandlerOf(c, kind)) {
            Call(h, kind, data);
            handled = true;
        }
    }
    return handled;
}

GameObject* GetEventHandler(GameObject* object, UiEvent kind) {
    // The walk starts at the object itself, and a null object gives a null result, so a raycast
    // that hit nothing can be passed straight in.
    for (Transform* t = object ? &object->transform() : nullptr; t; t = t->Parent())
        if (CanHandle(t->gameObject(), kind)) return &t->gameObject();
    return nullptr;
}

GameObject* ExecuteHierarchy(GameObject* object, UiEvent kind, PointerEventData& data) {
    GameObject* target = GetEventHandler(object, kind);
    if (target) Execute(target, kind, data);
    // This is the object chosen before its handlers ran, not a report of what Execute returned.
    return target;
}

}  // namespace vorlin::ExecuteEvents
