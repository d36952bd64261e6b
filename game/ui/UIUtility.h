#pragma once
// The one feedback every press and every popup opening gives: a haptic tick, a sound, the click
// ripple and, for some presses, a bump of the pressed control.
namespace vorlin {

class Transform;

struct UIUtility {
    // Haptic SelectionChange and the sound "PopupShow".
    static void OnPopupShow();
    // Haptic SelectionChange, the sound "Click" and the ripple at the control; with bump, the
    // control's scale is punched by -0.2 of itself over 0.2 s. A missing control only logs.
    static void OnButtonClicked(Transform* buttonTransform, bool bump = false);
};

}  // namespace vorlin
