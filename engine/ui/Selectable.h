#pragma once
// Widgets the player presses: buttons and toggles. A widget reacts while it is interactable and
// every canvas group above lets it; its target graphic shows the state with a colour tint.
#include <functional>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/render/Color.h"
#include "engine/ui/EventHandlers.h"

namespace vorlin {

class Graphic;

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    enum class Transition { None, ColorTint };
    struct ColorBlock {
        Color normalColor = Color::White();
        Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
        Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    };

    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    Ref<Graphic> targetGraphic;  // the graphic on the same object unless set

    bool interactable() const { return interactable_; }
    void SetInteractable(bool on);
    // Interactable here and allowed by the canvas groups above.
    bool IsInteractable() const;
    bool IsPressed() const { return pressed_; }

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void Awake() override;
    void OnEnable() override { ApplyState(); }
    void OnDisable() override;

protected:
    void ApplyState();

private:
    bool interactable_ = true;
    bool pressed_ = false;
};

// Runs its onClick handlers when clicked (a press and release over it, not a drag).
class Button : public Selectable, public IPointerClickHandler {
public:
    Event<> onClick;
    void OnPointerClick(PointerEventData& data) override;
};

class ToggleGroup;

// A switch flipped by a click; its graphic (a check mark) shows while it is on.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    Ref<Graphic> graphic;
    Event<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on, bool notify = true);
    ToggleGroup* group() const { return group_; }
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(PointerEventData& data) override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    friend class ToggleGroup;
    void ShowGraphic();
    bool isOn_ = true;
    ToggleGroup* group_ = nullptr;
};

// At most one toggle of the group is on (exactly one unless switching off is allowed).
class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;
    void NotifyToggleOn(Toggle& toggle);
    bool AnyTogglesOn() const;
    const std::vector<Toggle*>& toggles() const { return toggles_; }

    void OnDestroy() override;

private:
    friend class Toggle;
    std::vector<Toggle*> toggles_;
};

// Calls functions for the pointer events it has entries for; the others pass on to parents
// (a trigger with only a click entry does not stop a scroll view's drag).
class EventTrigger : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IScrollHandler {
public:
    using Callback = std::function<void(PointerEventData&)>;
    void Add(UiEvent kind, Callback callback);
    void Clear();
    size_t EntryCount() const { return entries_.size(); }

    bool AcceptsUiEvent(UiEvent kind) const override;
    void OnPointerDown(PointerEventData& d) override { Run(UiEvent::PointerDown, d); }
    void OnPointerUp(PointerEventData& d) override { Run(UiEvent::PointerUp, d); }
    void OnPointerClick(PointerEventData& d) override { Run(UiEvent::PointerClick, d); }
    void OnInitializePotentialDrag(PointerEventData& d) override { Run(UiEvent::InitializePotentialDrag, d); }
    void OnBeginDrag(PointerEventData& d) override { Run(UiEvent::BeginDrag, d); }
    void OnDrag(PointerEventData& d) override { Run(UiEvent::Drag, d); }
    void OnEndDrag(PointerEventData& d) override { Run(UiEvent::EndDrag, d); }
    void OnScroll(PointerEventData& d) override { Run(UiEvent::Scroll, d); }

private:
    void Run(UiEvent kind, PointerEventData& data);
    struct Entry {
        UiEvent kind;
        Callback callback;
    };
    std::vector<Entry> entries_;
};

}  // namespace vorlin
