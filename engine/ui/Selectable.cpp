/*
 * Tracks press and on/off state for clickable widgets and shows it through graphics. State changes
 * in Selectable end in ApplyState, which picks one tint. Toggles and their group hold raw pointers
 * to each other, so each side unlinks itself when destroyed. EventTrigger keeps a list of
 * callbacks and runs those matching an event.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace vorlin {

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = gameObject().GetComponent<Graphic>();
}

void Selectable::SetInteractable(bool on) {
    if (on == interactable_) return;
    interactable_ = on;
    // Forgets the press, so the widget does not look pressed when it becomes interactable again.
    if (!on) pressed_ = false;
    ApplyState();
}

bool Selectable::IsInteractable() const {
    return interactable_ && CanvasGroup::InteractableAt(gameObject());
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    pressed_ = true;
    ApplyState();
}

void Selectable::OnPointerUp(PointerEventData&) {
    // Done without asking IsInteractable, so a widget blocked in the middle of a press still lets
    // go.
    pressed_ = false;
    ApplyState();
}

void Selectable::OnDisable() {
    pressed_ = false;
    ApplyState();
}

void Selectable::ApplyState() {
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    if (transition != Transition::ColorTint) {
        // White removes a tint left from when the transition was ColorTint.
        g->stateTint = Color::White();
        return;
    }
    // Disabled wins over pressed.
    if (!IsInteractable())
        g->stateTint = colors.disabledColor;
    else if (pressed_)
        g->stateTint = colors.pressedColor;
    else
        g->stateTint = colors.normalColor;
}

void Button::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

// Does nothing when the state is unchanged. In a group, the other toggles are switched off and
// report it before this one reports; notify silences only this toggle's own event.
void Toggle::SetIsOn(bool on, bool notify) {
    if (on == isOn_) return;
    if (!on && group_ && !group_->allowSwitchOff) {
        // The last toggle on in a strict group stays on.
        bool other = false;
        for (Toggle* t : group_->toggles_)
            if (t != this && t->isOn_) other = true;
        if (!other) return;
    }
    isOn_ = on;
    if (on && group_) group_->NotifyToggleOn(*this);
    ShowGraphic();
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (group_ == group) return;
    // Leaves the old group first, so a toggle is listed in one group at most. Joining while on
    // switches the new group's other toggles off.
    if (group_) std::erase(group_->toggles_, this);
    group_ = group;
    if (group_) {
        group_->toggles_.push_back(this);
        if (isOn_) group_->NotifyToggleOn(*this);
    }
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    ShowGraphic();
}

void Toggle::OnDestroy() {
    // Takes this toggle out of the group's list, which would otherwise keep a pointer to a
    // destroyed object.
    SetGroup(nullptr);
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.Get()) g->SetEnabled(isOn_);
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle) {
    for (Toggle* t : toggles_)
        if (t != &toggle && t->isOn_) {
            // Written directly instead of through SetIsOn, so the strict group's rule is not
            // consulted.
            t->isOn_ = false;
            t->ShowGraphic();
            t->onValueChanged.Invoke(false);
        }
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Toggle* t) { return t->isOn(); });
}

void ToggleGroup::OnDestroy() {
    // Clears the back pointers, so surviving toggles act as ungrouped ones.
    for (Toggle* t : toggles_) t->group_ = nullptr;
    toggles_.clear();
}

void EventTrigger::Add(UiEvent kind, Callback callback) {
    entries_.push_back({kind, std::move(callback)});
}

void EventTrigger::Clear() {
    entries_.clear();
}

bool EventTrigger::AcceptsUiEvent(UiEvent kind) const {
    return std::any_of(entries_.begin(), entries_.end(), [kind](const Entry& e) { return e.kind == kind; });
}

void EventTrigger::Run(UiEvent kind, PointerEventData& data) {
    // Callbacks may add entries; walk by index.
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].kind == kind) {
            // Runs a copy, because an added entry can reallocate the list and destroy the function
            // while it is running. New entries of the same kind run in this same pass.
            Callback cb = entries_[i].callback;
            cb(data);
        }
}

}  // namespace vorlin
