/*
 * Sends popup and button feedback through the IdleUI instance; without one, haptics and sounds are
 * skipped, but a pressed button can still bump.
 */
#include "game/ui/UIUtility.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "game/ui/IdleUI.h"

namespace vorlin {

void UIUtility::OnPopupShow() {
    IdleUI* ui = IdleUI::Instance;
    if (!ui) return;
    ui->services.Haptic("SelectionChange");
    ui->services.PlaySound("PopupShow", 0.5f, 1.0f);
}

void UIUtility::OnButtonClicked(Transform* buttonTransform, bool bump) {
    if (!buttonTransform) {
        Log::Warning("No transform given for UI Feedback");
        return;
    }
    if (IdleUI* ui = IdleUI::Instance) {
        ui->services.Haptic("SelectionChange");
        ui->services.PlaySound("Click", 0.5f, 1.0f);
        ui->TriggerRiddle(*buttonTransform);
    }
    if (bump) {
        // Finishing a running punch first brings the scale back to rest; otherwise a mid-punch 0.9
        // would become the base and quick taps would shrink the control.
        Tweens::Complete(buttonTransform);
        const glm::vec3 scale = buttonTransform->LocalScale();
        Tweens::PunchScale(*buttonTransform, -0.2f * scale, 0.2f, 0, 0.0f)
            .SetLink(buttonTransform->gameObject());
    }
}

}  // namespace vorlin
