/*
 * Runs one rewarded-video button from press to report. Awake routes pointer-up to OnClick,
 * OnEnable starts with fresh flags, OnClick and the video's result set them, and OnDisable sends
 * them as one event, so each enabled period is reported separately.
 */
#include "game/ui/RVLoadingButton.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "game/services/AdsManager.h"
#include "game/services/TrackingManager.h"
#include "game/ui/UIUtility.h"

namespace vorlin {

void RVLoadingButton::Awake() {
    _eventTrigger = gameObject().GetComponent<EventTrigger>();
    if (!_eventTrigger) _eventTrigger = gameObject().AddComponent<EventTrigger>();
    _eventTrigger->Clear();
    _eventTrigger->Add(UiEvent::PointerUp, [this](PointerEventData&) { OnClick(); });
}

void RVLoadingButton::OnEnable() {
    _adRequested = _triggered = _watched = false;
    if (RVLoader) RVLoader->SetActive(false);
}

void RVLoadingButton::OnDisable() {
    _adRequested = false;
    // The value is 1 only when a video has succeeded since the button was enabled. A press whose
    // video fails gives 0, with Clicked true and Watched false.
    TrackingManager::LogAppEvent("RVConv_" + Placement, _watched ? 1.0f : 0.0f,
                                 {{"Proposed", true}, {"Clicked", _triggered}, {"Watched", _watched}});
}

void RVLoadingButton::OnClick() {
    if (_adRequested) return;
    _adRequested = true;
    _triggered = true;
    UIUtility::OnButtonClicked(ButtonImage ? &ButtonImage->transform() : &transform(), true);
    AdsManager* ads = AdsManager::Instance;
    if (ads && ads->IsRewardedAdAvailable(Placement)) {
        ads->ShowRewarded(
            Placement,
            [this](bool success) {
                if (success) _watched = true;
                OnButtonClicked.Invoke();
            },
            this);
    }
    _adRequested = false;
}

}  // namespace vorlin
