/*
 * Turns pointer events into clicks. Awake routes pointer up to the virtual OnClick, which lets
 * AdButton put a rewarded video in front of the BaseClick that both classes share. AdButton also
 * gathers three flags between OnEnable and OnDisable and logs them as one record of the offer.
 */
#include "game/ui/CustomButton.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/publisher/KxManager.h"
#include "game/services/AdsManager.h"
#include "game/services/TrackingManager.h"
#include "game/ui/UIUtility.h"
#include "game/ui/UiText.h"

namespace vorlin {

void CustomButton::Awake() {
    _bgImage = ButtonImage ? ButtonImage : gameObject().GetComponent<Image>();
    if (!ButtonImage) ButtonImage = _bgImage;
    _eventTrigger = gameObject().GetComponent<EventTrigger>();
    if (!_eventTrigger) _eventTrigger = gameObject().AddComponent<EventTrigger>();
    // Emptied first, so that entries already on the trigger do not run beside these two.
    _eventTrigger->Clear();
    _eventTrigger->Add(UiEvent::PointerUp, [this](PointerEventData&) { OnClick(); });
    _eventTrigger->Add(UiEvent::PointerDown, [this](PointerEventData&) { OnButtonDown(); });
}

void CustomButton::SetIsClickable(bool clickable) {
    if (_IsClickable == clickable) return;
    _IsClickable = clickable;
    Refresh();
}

void CustomButton::Refresh() {
    // With RefreshColors off, the clickable state still changes but no colour does.
    if (!RefreshColors) return;
    const Color label = _IsClickable ? ButtonTextActiveColor : ButtonTextInactiveColor;
    for (Image* image : imagesToDeActivate)
        if (image) image->color = label;
    if (LabelText) LabelText->color = label;
    if (_bgImage) {
        _bgImage->color = _IsClickable ? ActiveColor : UnactiveColor;
        if (auto* shadow = _bgImage->gameObject().GetComponent<Shadow>())
            shadow->SetEffectColor(_IsClickable ? ActiveBevelColor : UnactiveBevelColor);
    }
}

void CustomButton::Init(const std::string& label) {
    if (LabelText) LabelText->SetText(label);
}

void CustomButton::BaseClick() {
    // Without handlers there is nothing to save, but the feedback below is still given.
    if (OnButtonClicked.Count() > 0) {
        OnButtonClicked.Invoke();
        if (GameManagerBase::Instance) GameManagerBase::Instance->SaveGame();
    }
    UIUtility::OnButtonClicked(ButtonImage ? &ButtonImage->transform() : &transform(), false);
}

void CustomButton::OnClick() {
    BaseClick();
}

// ---------------------------------------------------------------- video button

void AdButton::Awake() {
    CustomButton::Awake();
}

// Only replaces the stored colours; the face takes them at the next Refresh.
void AdButton::Start() {
    if (OverrideDefaultColor) ActiveColor = OverridenColor;
    if (OverrideDefaultUnactiveColor) UnactiveColor = OverridenUnactiveColor;
}

void AdButton::OnEnable() {
    // A button on screen is a video offered to the player.
    _proposed = true;
    _triggered = _watched = false;
}

// Reports the offer as it leaves the screen, with 1 for a watched video and 0 otherwise.
void AdButton::OnDisable() {
    TrackingManager::LogAppEvent("RVConv_" + AdName, _watched ? 1.0f : 0.0f,
                                 {{"Proposed", _proposed}, {"Clicked", _triggered}, {"Watched", _watched}});
}

void AdButton::Init(const std::string& label, const std::string& adId) {
    CustomButton::Init(label);
    AdName = adId;
    // An empty id turns this into a plain button whose click needs no video.
    RequireAd = !adId.empty();
}

void AdButton::OnClick() {
    if (!enabled()) return;
    if (!RequireAd) {
        BaseClick();
        return;
    }
    _triggered = true;
    OnAdTriggered.Invoke();
    if (!AdsManager::Instance) return;
    AdsManager::Instance->ShowRewarded(
        AdName,
        [this](bool success) {
            if (success) {
                // Set before the handlers run: one that hides the button triggers OnDisable, which
                // reads this flag.
                _watched = true;
                BaseClick();
            } else if (KxManager::Instance) {
                KxManager::Instance->ShowFloatText(UiText::Get("VideoFailed"));
            }
        },
        this);
}

}  // namespace vorlin
